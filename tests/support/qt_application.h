#pragma once

class QApplication;

namespace vg::test {

// The application object of Qt tests, created on first use (widget tests run on the
// offscreen platform that the test runner selects). It lives until the process ends.
QApplication& qtApplication();

}  // namespace vg::test
