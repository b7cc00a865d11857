// Registration of the world-axis turners.
#include "scenery/night_witch.h"
#include "scenery/simple_turn.h"

ZW_REGISTER_COMPONENT(NightWitch);
ZW_REGISTER_COMPONENT(SimpleTurn);
