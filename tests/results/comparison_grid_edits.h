#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "results/metrics_circles_grid.h"
#include "results/single_metric_selection_dialog.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/search_list.h"
#include "widgets/widget_dialog_host.h"

namespace vg::test {

// What a user did to a comparison grid while its dialog loaded the curves.
struct GridEditsWhileLoading {
    QString removed;  // the key the confirmed question removes
    QString added;    // the key the chooser's "Select" adds
};

// While the dialog's curves load: asks to remove the first card and opens the chooser. Then
// lets the curves arrive, and only afterwards answers "Remove" and presses the first "Select".
inline GridEditsWhileLoading editGridWhileCurvesLoad(QWidget& dialog, WidgetDialogHost& host,
                                                     const std::function<void()>& release,
                                                     const std::function<bool()>& loaded) {
    const auto turn = [] {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    };
    GridEditsWhileLoading edits;
    auto* grid = dialog.findChild<MetricsCirclesGrid*>();
    EXPECT_NE(grid, nullptr);
    if (grid == nullptr)
        return edits;
    grid->setEditing(true);
    turn();
    EXPECT_FALSE(grid->cards().empty());
    if (grid->cards().empty())
        return edits;
    edits.removed = grid->cards().front()->property("metricKey").toString();
    QTest::mouseClick(grid->cards().front()->findChild<QPushButton*>("remove_metric"),
                      Qt::LeftButton);
    turn();
    auto* question = qobject_cast<ConfirmationDialog*>(host.topDialog());
    EXPECT_NE(question, nullptr);
    SingleMetricSelectionDialog* chooser = grid->openChooser();
    EXPECT_FALSE(chooser->shownKeys().isEmpty());
    if (chooser->shownKeys().isEmpty())
        return edits;
    edits.added = chooser->shownKeys().front();
    const QPointer<SingleMetricSelectionDialog> open = chooser;

    release();
    EXPECT_TRUE(QTest::qWaitFor(loaded, 30'000));
    turn();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    if (question != nullptr)
        QTest::mouseClick(question->confirmButton(), Qt::LeftButton);
    turn();
    // The added metric's "Select", as the user presses it.
    EXPECT_FALSE(open.isNull());
    if (!open.isNull()) {
        const QRect select = open->selectButtonRect(edits.added);
        EXPECT_FALSE(select.isEmpty());
        QTest::mouseClick(open->list()->viewport(), Qt::LeftButton, {}, select.center());
    }
    turn();
    return edits;
}

// The keys of the cards the dialog's grid shows now.
inline QStringList shownGridKeys(QWidget& dialog) {
    QStringList keys;
    if (auto* grid = dialog.findChild<MetricsCirclesGrid*>())
        for (QWidget* card : grid->cards())
            keys << card->property("metricKey").toString();
    return keys;
}

}  // namespace vg::test
