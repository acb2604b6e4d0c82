// The host's side of a plug-in's settings dialog: the common controls, the
// preset panel, reading an edit box's number and hearing help requests. The
// same code runs against the platform stand-in on Linux and against the real
// windows under Wine; tests/dialog_driver.h uses a dialog through it as a
// person would.
#pragma once

#include <string>

#include "driver/instance.h"
#include "host/dialog.h"

namespace xfm {

// The help file the host names in every context.
inline constexpr const char *kHelpFile = "C:\\Xfm\\xfm.hlp";

// Registers the common control classes (the trackbar) as the host process
// does before it opens any dialog.
void registerCommonControls();

// An edit box's text read as a number: the number its text starts with (0
// when none), and whether the whole text is a finite number within the
// limits.
struct EditReading {
    std::string text;
    double value = 0;
    bool acceptable = false;
};
EditReading readEditValue(HWND dialog, int id, double minimum, double maximum);

// The host's preset panel: a label with the section name and the edit box
// 1005, placed inside the dialog's frame.
void buildPresetPanel(HWND dialog, int frameId, const std::string &sectionName);

// While one exists, a help request (WinHelpA) is recorded as a call of the
// running instance (Call::Kind::Help): under Wine through a window of the
// class the help viewer has, on Linux through the stand-in's help handler.
class HelpListener {
public:
    HelpListener();
    ~HelpListener();
    HelpListener(const HelpListener &) = delete;
    HelpListener &operator=(const HelpListener &) = delete;

private:
#ifdef _WIN32
    HWND window_ = nullptr;
#endif
};

}  // namespace xfm
