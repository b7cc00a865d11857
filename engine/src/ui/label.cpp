#include "engine/ui/label.h"

namespace zw {

ZW_REGISTER_COMPONENT(Label);

}  // namespace zw
