/*
 * Reads PDF files by running command-line tools and parsing what they print. Each tool goes
 * through run(), which turns a failed start, a timeout or an unexpected exit code into an
 * exception, so the callers parse only the output of a run that succeeded. Sizes and fonts are
 * matched line by line, while pictures and barcodes first need renderToFile() to put a PNG into a
 * temporary folder owned by the calling function.
 */
#include "support/pdf_tools.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <stdexcept>
#include <string>

namespace vg::test {

namespace {

// Runs the program without a shell and returns its standard output; `allowedExitCodes`
// besides 0 are not failures.
QString run(const QString& program, const QStringList& arguments,
            std::initializer_list<int> allowedExitCodes = {}) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted() || !process.waitForFinished(60000)) {
        throw std::runtime_error(program.toStdString() +
                                 " could not be run (scripts/setup installs it)");
    }
    const int code = process.exitCode();
    const bool allowed = code == 0 || std::find(allowedExitCodes.begin(), allowedExitCodes.end(),
                                                code) != allowedExitCodes.end();
    // After a crash the exit code means nothing, so the exit status has to be checked as well.
    if (process.exitStatus() != QProcess::NormalExit || !allowed) {
        throw std::runtime_error(program.toStdString() +
                                 " failed: " + process.readAllStandardError().toStdString());
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

QStringList pdfPageSizes(const QString& path) {
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    const QRegularExpression pagesLine(QStringLiteral("^Pages:\\s+(\\d+)"),
                                       QRegularExpression::MultilineOption);
    // Without a Pages line the capture is empty and toInt() gives 0, which ends in an empty list.
    const int pages = pagesLine.match(info).captured(1).toInt();
    if (pages == 0) {
        return {};
    }
    // Given a page range, pdfinfo prints a numbered size line for each page, which is the form
    // sizeLine matches.
    const QString perPage =
        run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                        QStringLiteral("-l"), QString::number(pages), path});
    const QRegularExpression sizeLine(QStringLiteral("^Page\\s+\\d+ size:\\s+(.*)$"),
                                      QRegularExpression::MultilineOption);
    QStringList sizes;
    for (auto it = sizeLine.globalMatch(perPage); it.hasNext();) {
        sizes << it.next().captured(1).trimmed();
    }
    return sizes;
}

QStringList pdfFonts(const QString& path) {
    const QStringList lines =
        run(QStringLiteral("pdffonts"), {path}).split(u'\n', Qt::SkipEmptyParts);
    // The first two lines are the heading and its rule; the columns are name, type,
    // encoding, embedded, subset, unicode, object number.
    const QRegularExpression row(
        QStringLiteral("^(\\S+)\\s+(.+?)\\s+(\\S+)\\s+(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+"));
    QStringList fonts;
    for (const QString& line : lines.mid(2)) {
        // The type may hold spaces: in "Helvetica Type 1 Custom no no no 8 0" the lazy second
        // group grows to "Type 1", because one encoding word and three yes/no columns must follow
        // it. The entry becomes "Helvetica Type 1 no".
        const auto match = row.match(line);
        if (match.hasMatch()) {
            fonts << match.captured(1) + u' ' + match.captured(2) + u' ' + match.captured(4);
        }
    }
    return fonts;
}

QString pdfText(const QString& path, int page) {
    QStringList arguments = {QStringLiteral("-layout"), QStringLiteral("-enc"),
                             QStringLiteral("UTF-8")};
    if (page > 0) {
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                  << QString::number(page);
    }
    // The final "-" sends the text to standard output, where run() collects it.
    arguments << path << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), arguments);
}

namespace {

// Renders the page into a PNG file named prefix + ".png".
void renderToFile(const QString& path, int page, int dpi, const QString& prefix) {
    // With -singlefile no page number is added to the file name, so callers can find the picture
    // from the prefix alone.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page),
         QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"),
         QStringLiteral("-png"), path, prefix});
}

}  // namespace

QImage renderPage(const QString& path, int page, int dpi) {
    // The folder is deleted with its contents on return, so the picture must be loaded into memory
    // before then.
    QTemporaryDir folder;
    const QString prefix = folder.filePath(QStringLiteral("page"));
    renderToFile(path, page, dpi, prefix);
    QImage image(prefix + QStringLiteral(".png"));
    if (image.isNull()) {
        throw std::runtime_error("pdftoppm wrote no picture of page " + std::to_string(page));
    }
    return image;
}

QStringList decodeBarcodes(const QString& path, int page, int dpi) {
    QTemporaryDir folder;
    const QString prefix = folder.filePath(QStringLiteral("page"));
    renderToFile(path, page, dpi, prefix);
    // zbarimg ends with 4 when it finds no barcode.
    const QString found = run(QStringLiteral("zbarimg"),
                              {QStringLiteral("-q"), prefix + QStringLiteral(".png")}, {4});
    // When nothing was found the output is empty, and skipping empty parts gives an empty list
    // instead of one empty string.
    return found.split(u'\n', Qt::SkipEmptyParts);
}

}  // namespace vg::test
