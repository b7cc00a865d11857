/*
 * Warns once that saving fails; g_shown, never reset, ends the store checks after that.
 */
#include "core/save_notice.h"

#include "engine/prefs.h"
#include "engine/ui/message_box.h"

namespace save_notice {

namespace {
bool g_shown = false;
}

void ShowIfNeeded() {
  if (g_shown || zw::Prefs::Get().canSave()) return;
  g_shown = true;
  zw::MessageBox::Show(kTitle, kText);
}

}  // namespace save_notice
