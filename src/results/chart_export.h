#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace vg {

class ChartKey;
class Clock;
class DialogHost;
class SaveFileChooser;

// The image export of a result chart: a PNG of the chart at three times its size on the dark
// page colour, saved where the user chooses. A written file is announced with a success
// snackbar; a chart that cannot be drawn or encoded, and a failed write, with an error snackbar
// naming the cause; all are logged too.
class ChartExport {
  public:
    static constexpr double pixelRatio = 3.0;
    static constexpr unsigned int background = 0xFF252F39;

    // "chart_" and the local date and time, seconds precision, with "-" for ":":
    // chart_2026-03-05T14-07-09.png.
    static QString fileName(const QDateTime& now);

    // Renders the chart built under the key and offers it for saving; stops without a word
    // when no chart is built under the key, and with an error snackbar ("Failed to save (the
    // graph could not be turned into an image)") when the image cannot be drawn or encoded.
    static QCoro::Task<> exportChart(ChartKey key, SaveFileChooser& files, DialogHost& messages,
                                     const Clock& clock);

    // Asks where to save the bytes ("Save chart image", the suggested name, the "png" filter,
    // no folder) and writes them there. The dialog adds ".png" to a name without it and asks
    // before it names an existing file; a file the user agreed to replace is replaced. A
    // cancelled dialog writes nothing and says nothing.
    static QCoro::Task<> downloadFile(SaveFileChooser& files, DialogHost& messages,
                                      QByteArray bytes, QString suggestedName);
};

}  // namespace vg
