// A sample online-bank plug-in for the tests: its id, name (or the Chinese or a 10 KiB one) and
// whether it lacks its name export are chosen when it is built. Its reply is the
// environment's SAMPLE_REPLY.
#include <cstdlib>

#define SAMPLE_EXPORT extern "C" __attribute__((visibility("default")))

SAMPLE_EXPORT int GetPluginType(void) { return 1; }
SAMPLE_EXPORT int GetPluginID(void) { return SAMPLE_ID; }
SAMPLE_EXPORT double GetPluginVer(void) { return 1.5; }
#if defined(SAMPLE_CHINESE_NAME)
SAMPLE_EXPORT const char *GetPluginName(void) { return "\xca\xbe\xc0\xfd\xd2\xf8\xd0\xd0"; }  // 示例银行 in GBK
#elif defined(SAMPLE_LONG_NAME)
// 5,120 times 长 in GBK: a name of 10 KiB
SAMPLE_EXPORT const char *GetPluginName(void)
{
  static char name[10241];
  for (int i = 0; i < 10240; i += 2) {
    name[i] = '\xb3';
    name[i + 1] = '\xa4';
  }
  return name;
}
#elif !defined(SAMPLE_WITHOUT_NAME)
SAMPLE_EXPORT const char *GetPluginName(void) { return SAMPLE_NAME; }
#endif

struct TPluginAccount {
  const char *ClientNo;
  const char *AcctNo;
  const char *AcctName;
};

SAMPLE_EXPORT const char *DoOnline(void *window, const TPluginAccount *account, const char *sysInfo, int mode)
{
  (void)window;
  (void)account;
  (void)sysInfo;
  (void)mode;
  const char *reply = getenv("SAMPLE_REPLY");
  return reply ? reply : "";
}
