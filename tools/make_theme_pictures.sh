#!/bin/bash
# Draws the pictures and writes the "Theme.ini" of the themes that ship with the
# program (data/themes/<name>/). Needs ImageMagick's convert and a Chinese font; the
# results are committed, so the build never runs this.
#   tools/make_theme_pictures.sh [data/themes]
set -euo pipefail
OUT=${1:-"$(dirname "$0")/../data/themes"}
FONT=${THEME_FONT:-$(fc-match -f '%{file}' ':lang=zh-cn')}

# Writes one PNG with few colours, without metadata, so that the files stay small.
save() { convert "$@" -strip -define png:exclude-chunks=date,time "$PNG"; }

# theme folder, display name, remark, main (caption) colour, dark, light, window colour,
# panel colour, menu selected colour, and the dialogs' transparent colour (default: dark)
theme() {
  local dir="$OUT/$1" name=$2 remark=$3 main=$4 dark=$5 light=$6 window=$7 panel=$8 select=$9
  local transparent=${10:-$5}
  mkdir -p "$dir"
  rm -f "$dir"/*.png
  local PNG
  # Child-window frame: a caption strip with rounded top corners, thin sides.
  PNG="$dir/ChildFormBorderTopCenter.png" save -size 4x30 "gradient:$light-$main"
  PNG="$dir/ChildFormBorderTopLeft.png" save -size 10x30 "gradient:$light-$main" \
    \( -size 10x30 xc:none -fill white -draw "roundrectangle 0,0 19,40 6,6" \) -compose DstIn -composite
  PNG="$dir/ChildFormBorderTopRight.png" save -size 10x30 "gradient:$light-$main" \
    \( -size 10x30 xc:none -fill white -draw "roundrectangle -10,0 9,40 6,6" \) -compose DstIn -composite
  for side in Left Right; do PNG="$dir/ChildFormBorder$side.png" save -size 3x4 "xc:$main"; done
  for pos in BottomLeft BottomCenter BottomRight; do PNG="$dir/ChildFormBorder$pos.png" save -size 3x3 "xc:$main"; done
  # Dialog frame: the same look, a little lower. Outside the rounded corners the pictures
  # hold the theme's transparent colour (BorderTransparentColor): the dialogs cut those
  # pixels from their window.
  PNG="$dir/DlgBorderTopCenter.png" save -size 4x28 "gradient:$light-$main"
  PNG="$dir/DlgBorderTopLeft.png" save -size 10x28 "gradient:$light-$main" -alpha set \
    \( -size 10x28 xc:none -fill white -draw "roundrectangle 0,0 19,40 6,6" \) -compose DstIn -composite \
    -background "$transparent" -compose Over -flatten
  PNG="$dir/DlgBorderTopRight.png" save -size 10x28 "gradient:$light-$main" -alpha set \
    \( -size 10x28 xc:none -fill white -draw "roundrectangle -10,0 9,40 6,6" \) -compose DstIn -composite \
    -background "$transparent" -compose Over -flatten
  for side in Left Right; do PNG="$dir/DlgBorder$side.png" save -size 4x4 "xc:$main"; done
  for pos in BottomLeft BottomCenter BottomRight; do PNG="$dir/DlgBorder$pos.png" save -size 4x4 "xc:$main"; done
  # Caption buttons: a cross and a question mark on a rounded square; hot lighter, down darker.
  local prefix state fill
  for prefix in ChildForm Dlg; do
    for state in Normal Hot Down; do
      case $state in Normal) fill=$main ;; Hot) fill=$light ;; Down) fill=$dark ;; esac
      PNG="$dir/${prefix}CaptionCloseBtn$state.png" save -size 18x18 xc:none -fill "$fill" -stroke white \
        -draw "roundrectangle 0,0 17,17 4,4" -strokewidth 2 -draw "line 5,5 12,12" -draw "line 12,5 5,12"
      PNG="$dir/${prefix}CaptionHelpBtn$state.png" save -size 18x18 xc:none -fill "$fill" -stroke white \
        -draw "roundrectangle 0,0 17,17 4,4" -stroke none -fill white -font "$FONT" -pointsize 13 \
        -gravity center -annotate +0+0 "?"
    done
  done
  # Tool buttons of the child windows.
  PNG="$dir/ChildFormToolBtnNormal.png" save -size 60x22 "gradient:white-$window"
  PNG="$dir/ChildFormToolBtnHot.png" save -size 60x22 "gradient:white-$light"
  PNG="$dir/ChildFormToolBtnDown.png" save -size 60x22 "gradient:$light-$main"
  # Navigation tabs: upright strips with their caption written top to bottom.
  local tab text
  for tab in Account:账户 Plan:计划 Report:报表 Info:资讯 Tool:工具; do
    text=$(echo "${tab#*:}" | sed 's/./&\n/g' | head -c -1)
    PNG="$dir/ViewBarTab${tab%%:*}Normal.png" save -size 26x86 "gradient:white-$window" -fill none -stroke "$dark" \
      -draw "roundrectangle 0,0 25,85 5,5" -stroke none -fill "$dark" -font "$FONT" -pointsize 13 \
      -gravity center -annotate +0+0 "$text"
    PNG="$dir/ViewBarTab${tab%%:*}Selected.png" save -size 26x86 "gradient:$light-$main" -fill none -stroke "$dark" \
      -draw "roundrectangle 0,0 25,85 5,5" -stroke none -fill white -font "$FONT" -pointsize 13 \
      -gravity center -annotate +0+0 "$text"
  done
  PNG="$dir/MenuBackground.png" save -size 16x16 "xc:$window"
  # Main tool bar: one picture per button ("ToolBar" + its command), a sign on a rounded
  # square of the theme's colour.
  local entry
  for entry in GoBack:◀ GoForward:▶ FinanceCenter:首 PlanningCenter:筹 OnlineCenter:网 ReportsCenter:统 \
      FinanceTour:游 PrintView:印 CustomizeToolbar:设 WasteBook:流 AccountManager:户 _NewAccount:＋ \
      CategoryList:项 FinancialCalendar:历 HomeSite:澜 _Calculator:算 StartPage:默 _RemindSet:醒 _Goal:标 \
      KnowledgeBase:知 Budget:预 _WriteNote:记 SecurityCode:码 SecurityPrice:价 CurrList:汇 PersonList:人 \
      _SysSetting:置 MoreButtons:»; do
    PNG="$dir/ToolBar${entry%%:*}.png" save -size 24x24 xc:none -fill "$main" -stroke "$dark" \
      -draw "roundrectangle 0,0 23,23 5,5" -stroke none -fill white -font "$FONT" -pointsize 14 \
      -gravity center -annotate +0+0 "${entry#*:}"
  done
  # Splash and preview.
  PNG="$dir/Splash.png" save -size 455x285 "gradient:$light-$dark" -fill white -font "$FONT" \
    -pointsize 40 -gravity center -annotate +0-30 "澜衡dare" -pointsize 18 -annotate +0+30 "$name" -colors 64
  PNG="$dir/Preview.png" save -size 200x150 "xc:$window" -fill "$main" -draw "rectangle 0,0 199,22" \
    -fill "$panel" -draw "rectangle 8,32 60,141" -fill white -draw "rectangle 68,32 191,141" \
    -fill "$select" -draw "rectangle 8,40 60,52" -fill white -font "$FONT" -pointsize 12 -gravity northwest \
    -annotate +8+4 "$name" -colors 32

  cat >"$dir/Theme.ini" <<INI
[ThemeInfo]
ThemeName=$1
PubDate=2026-12-14
Author=Korvane
Email=
Homepage=
Remark=$remark

[ChildForm]
BGColor=$window
BorderFillStyle=1
ToolBtnColor=$window
ToolBtnHighlightColor=$light
ToolBtnHotTrackColor=$light
ToolBtnCaptionColor=#000000
CaptionBtnTransparent=1
CaptionBtnInterval=5
CaptionBtnRightMargin=17
CaptionBtnTopMargin=6
CaptionTextLeftMargin=18
CaptionTextTopMargin=8
CaptionTextColor=#ffffff
CaptionTextSize=9
CaptionTextStyle_Bold=1
CaptionTextStyle_Italic=0
CaptionTextStyle_Underline=0
CaptionTextStyle_StrikeOut=0
PanelColor=$panel
PanelHeaderColor=$main
PanelHeaderFontColor=#ffffff
TabSelectedColor=$light
TabUnSelectedColor=$window
ChartHeaderColor=$dark
ChartColor=#ffffff

[Dialog]
BGColor=$window
MainPanelColor=#ffffff
BorderTransparent=1
BorderTransparentColor=$transparent
BorderFillStyle=1
CaptionBtnTransparent=1
CaptionBtnInterval=5
CaptionBtnRightMargin=15
CaptionBtnTopMargin=4
CaptionTextLeftMargin=18
CaptionTextTopMargin=8
CaptionTextColor=#ffffff
CaptionTextSize=9
CaptionTextStyle_Bold=1
CaptionTextStyle_Italic=0
CaptionTextStyle_Underline=0
CaptionTextStyle_StrikeOut=0
ButtonColor=$window
ButtonHighlightColor=$main
ButtonHotTrackColor=$light
ButtonCaptionColor=#000000

[MainForm]
MainColor=$window
ViewBarSelectedBarColor=$main
ViewBarSelectedBarBorderColor=$dark
ViewBarSelectedBarFontColor=#ffffff
ViewBarHoverBarColor=$select
ViewBarHoverBarBorderColor=$main
ViewBarHoverBarFontColor=#000000
ViewBarTabBorderColor=$dark
ViewBarTabBorderWidth=2
ViewBarTabOverlap=12

[Menu]
BackgroundColor=#ffffff
BackgroundColorTo=$window
BackgroundGradientDir=1
BackgroundPosition=6
FontColor=#000000
BorderColor=$main
IconBarColor=$main
IconBarColorTo=$light
IconBarGradientDir=1
SeparatorColor=$light
SelectedItemColor=$select
SelectedItemBorderColor=$main
SelectedItemFontColor=$dark
MainMenuColor=$window
MainMenuColorTo=$panel
MainMenuGradientDir=1
MainMenuFontColor=#000000
MainMenuSelectedColor=$light
MainMenuSelectedBorderColor=$main
MainMenuSelectedFontColor=#000000
MainMenuHoverColor=$select
MainMenuHoverdBorderColor=$main
MainMenuHoverFontColor=#000000

[Calendar]
HeaderColor=$panel
TodayColor=$select
HighlightColor=$light
CellColor=#ffffff
CellColor2=$window

[ReportForm]
ToolbarColor=$panel
Header=$light
Footer=$window
GroupHeader1=$select
GroupFooter1=$window
GroupHeader2=$select
GroupFooter2=$window
GroupHeader3=$select
GroupFooter3=$window
GroupHeader4=$select
GroupFooter4=$window
GroupHeader5=$select
GroupFooter5=$window

[Grid]
BackGround=#ffffff
Header=$light
Odd=$window
Even=#ffffff
HighLight=$main
HighLightTextColor=#ffffff
INI
}

#     folder    name        remark                        main     dark     light    window   panel    select   transparent (dialogs)
theme Default   默认主题    "程序自带的默认主题"          "#1e930b" "#146006" "#7bd08e" "#f2f2ee" "#dce6dc" "#f7fff7" "#bcbcbc"
theme 温馨的家  温馨的家    "暖色调，适合三口之家"        "#d2691e" "#8b4513" "#f4b183" "#fdf5ec" "#f8e3cf" "#fff3e6"
theme 二人世界  二人世界    "粉色调，适合二人小家庭"      "#d14d7f" "#8e2450" "#f2a7c3" "#fdf1f5" "#f7d9e4" "#fff0f6"
theme 潇洒男士  潇洒男士    "深蓝色调，适合单身男士"      "#2f5d8c" "#1b3a5c" "#8fb3d9" "#eef3f8" "#d6e2ee" "#e8f1fb"
theme 白领丽人  白领丽人    "紫色调，适合单身女士"        "#8a5bb5" "#573478" "#c9aee3" "#f6f1fa" "#e6daf1" "#f5eefc"
