#pragma once

#include <QStringList>

#include "tour_context.h"

namespace vg::crawl {

// Chooses each of the offered languages from the menu of the page on screen (a results page,
// with a recording held), then English again; after each, the page and the recording are
// still there and the page reads in the chosen language.
class LanguageRound {
  public:
    // What went wrong, one line each; empty when all held.
    QStringList run(tour::TourContext& context);
    // One line per language: what the page read.
    const QStringList& results() const { return results_; }

  private:
    QStringList results_;
};

}  // namespace vg::crawl
