#pragma once
// The online-bank plug-ins a register can download through: the plug-in list of the
// online services registry. While no plug-in service is installed it loads no library,
// not even to read a name: the list is empty, every institution reads "未知" and a
// download tells the user that the service is missing.
#include "BookExchange.h"
