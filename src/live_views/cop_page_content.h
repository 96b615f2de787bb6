#pragma once

#include <QWidget>

#include "live_views/cop_page_services.h"

namespace vg {

class CopContent;
class RecordingBtnsRow;

// The balance page's column: the centre-of-pressure recording row above the plates and
// metrics.
class CopPageContent : public QWidget {
    Q_OBJECT

  public:
    CopPageContent(CopPageServices services, QWidget* parent = nullptr);

    RecordingBtnsRow* buttons() const { return buttons_; }
    CopContent* content() const { return content_; }

  private:
    RecordingBtnsRow* buttons_;
    CopContent* content_;
};

}  // namespace vg
