#include "support/qt_application.h"

#include <QApplication>

// Leak checking: fontconfig keeps its configuration for the life of the process, which
// LeakSanitizer would report at exit of every test that draws text. QtPdf 6.4 never frees
// the render thread of a QPdfView nor pdfium's loading state of a document that fails to
// load. Qt Multimedia 6.4 and its FFmpeg back end keep decoder and frame state of a played
// video until exit. QPdfView's kinetic scroller registers a gesture recogniser per view that
// Qt 6.4 never frees.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libQt6Pdf.so\nleak:libffmpegmediaplugin.so\n"
           "leak:libQt6Multimedia.so\nleak:libavutil.so\nleak:libavcodec.so\n"
           "leak:libavformat.so\nleak:QScroller::grabGesture\n";
}

namespace vg::test {

QApplication& qtApplication() {
    static int argc = 1;
    static char name[] = "vigrant-test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own statics must outlive it, and the process ends right after.
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

}  // namespace vg::test
