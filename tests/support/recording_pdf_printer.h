#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/pdf_printer.h"

namespace vg::test {

// A printer that prints nothing and records every job, answering as scripted: each job takes
// the next scripted answer, and "sent" once none is left.
class RecordingPdfPrinter : public PdfPrinter {
  public:
    enum class Answer { sent, cancelled, fails };

    QCoro::Task<bool> printPdf(PdfPrintJob job) override;

    void script(std::vector<Answer> answers) { answers_.assign(answers.begin(), answers.end()); }
    // The failure's text of Answer::fails.
    void setFailureText(std::string text) { failureText_ = std::move(text); }

    // Every job the printer was given, cancelled and failed ones included.
    const std::vector<PdfPrintJob>& jobs() const { return jobs_; }
    // The jobs that were sent.
    int sentCount() const { return sent_; }

  private:
    std::deque<Answer> answers_;
    std::string failureText_ = "Printer offline";
    std::vector<PdfPrintJob> jobs_;
    int sent_ = 0;
};

}  // namespace vg::test
