/*
 * Builds a fixed-height box that shows one centred, wrapped message, and refits the label's width
 * each time the box is resized.
 */
#include "results/no_graph_data_widget.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "widgets/app_theme.h"

namespace vg {

NoGraphDataWidget::NoGraphDataWidget(const QString& message, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("no_graph_data"));
    setFixedHeight(boxHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    label_ = new QLabel(message);
    label_->setObjectName(QStringLiteral("no_graph_data_text"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    label_->setFixedWidth(textMaximumWidth);
    label_->setFont(AppTheme::font(AppTheme::baseFontPixels));
    label_->setStyleSheet(QStringLiteral("color: #BDBDBD;"));
    // The label is created without a parent; adding it to this widget's layout makes the widget
    // its parent, which then deletes it.
    layout->addWidget(label_, 0, Qt::AlignCenter);
}

// A box 250 wide gives a label 250 wide, one 600 wide gives 400, and a width of 0 still gives 1.
void NoGraphDataWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // As wide as the box allows, at most 400: a narrower text would need more lines than fit.
    label_->setFixedWidth(std::max(1, std::min(textMaximumWidth, width())));
}

QString NoGraphDataWidget::message() const {
    return label_->text();
}

}  // namespace vg

#include "moc_no_graph_data_widget.cpp"
