// The typefaces the forms name, resolved to installed ones.
#pragma once

namespace vemo {

// 宋体 and its aliases become AR PL UMing CN (a Song typeface), 黑体 becomes WenQuanYi Micro Hei.
// Called once at start-up by every program that draws pages, after its QGuiApplication.
void install_font_substitutions();

}  // namespace vemo
