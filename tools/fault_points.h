// Tests stand in for what can end a run from outside (a crash, a kill, the
// system running out of memory) and for a person pressing Ctrl-C, at a
// chosen moment of the run over a chosen file.
//
// XFM_TEST_FAULT lists "NAME@POINT:ACTION" entries, separated by commas: the
// run over the input file named NAME takes ACTION at its POINT-th fault
// point (counted from 1). Each read and each write of the plug-in is a fault
// point, and so is the moment the output is complete but not yet in place,
// where any larger POINT ends up. ACTION is a signal number (raised with its
// default effect, except the tool's interrupt signals, which reach its
// handler as they would from a keyboard or kill(1)), "nomem" (an allocation
// fails) or "hold" (the run waits there until it is interrupted).
#pragma once

#include <filesystem>
#include <string>

namespace xfm::tool {

class FaultPoints {
public:
    explicit FaultPoints(const std::filesystem::path &input);

    // One read or write.
    void pass();
    // The output is complete.
    void last();

private:
    void act();

    long at_ = 0;  // 0: none for this file
    long passed_ = 0;
    std::string action_;
};

}  // namespace xfm::tool
