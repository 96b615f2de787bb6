/*
 * Stacks the recording buttons above the balance content, which takes all the remaining height.
 */
#include "live_views/cop_page_content.h"

#include <QVBoxLayout>

#include "live_views/cop_content.h"
#include "live_views/recording_btns_row.h"

namespace vg {

CopPageContent::CopPageContent(CopPageServices services, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("cop_page_content"));
    buttons_ = new RecordingBtnsRow(services.live, nullptr, this);
    // The pointer outlives the by-value `services`: a provider is a QObject and cannot be copied,
    // so the struct only refers to it.
    buttons_->setCopParts(&services.cop, services.openSaving);
    content_ = new CopContent(services, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buttons_);
    column->addWidget(content_, 1);
}

}  // namespace vg

#include "moc_cop_page_content.cpp"
