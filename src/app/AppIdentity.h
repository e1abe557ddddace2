#pragma once
// The program's name, version and desktop entry id as the application object reports them: the
// desktop matches the windows to the installed desktop entry (and its icon) by that id.

// Call once the application object exists.
void ApplyAppIdentity();
