#include "platform/StartOptions.h"

bool StartsHidden(bool hideOption, bool autorunOption, int autorunMinimize) {
    return hideOption || (autorunOption && autorunMinimize == 1);
}
