/*
 * Stores the job first, then takes one scripted answer: sent adds to the count and gives true,
 * cancelled gives false, and a failure is thrown to the awaiting caller.
 */
#include "support/recording_pdf_printer.h"

#include <stdexcept>

namespace vg::test {

QCoro::Task<bool> RecordingPdfPrinter::printPdf(PdfPrintJob job) {
    jobs_.push_back(std::move(job));
    Answer answer = Answer::sent;
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    if (answer == Answer::fails) {
        throw std::runtime_error(failureText_);
    }
    if (answer == Answer::sent) {
        ++sent_;
    }
    co_return answer == Answer::sent;
}

}  // namespace vg::test
