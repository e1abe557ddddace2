#pragma once
// The factory reset as one change of the store and the mouse. The store's side (factory rows,
// agreements forgotten, and a mark that the mouse's side is still to come) is written in one
// transaction before the mouse is told; the mark goes once the mouse took the reset (0x0F) and,
// with lighting, the lighting default (0x0E, a second one when the mode read back is not the
// default) and the default mode is stored. A reset interrupted in between (a kill, an unplug) is
// completed at the next contact, like any change the mouse has not received.

#include "device/DeviceContext.h"

#include <functional>

// resetStore writes the store's factory state inside the reset's transaction and says whether
// its writes landed; afterStore shows it, outside the transaction. False when the store refused
// (then nothing is changed and nothing sent) or the mouse did not take all of the reset (then it
// is sent again at the next contact).
bool RunFactoryReset(DeviceContext& context, const std::function<bool()>& resetStore,
                     const std::function<void()>& afterStore);

// True when a reset's store side is done and its mouse side is not.
bool HasUnsentReset(DeviceContext& context);

// At a contact: sends the mouse's side of an interrupted reset, if one is due.
void CompleteInterruptedReset(DeviceContext& context);
