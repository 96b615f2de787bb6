#pragma once

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace vg::tour {

// One step of the tour: what it does, and what must then hold (an empty text means it holds;
// otherwise the text says what went wrong).
template <typename Context>
struct Step {
    QString name;
    std::function<void(Context&)> action;
    std::function<QString(Context&)> check;
};

// Runs the application along the steps, one after the other, writing after each a picture of
// the window as "NN-name.png" into the output folder. Stops at the first step whose action
// throws or whose check fails, and reports it on standard error.
class Tour {
  public:
    explicit Tour(QString outputFolder);

    // Returns 0 when every step passed, else 1.
    template <typename Context>
    int run(Context& context, const std::vector<Step<Context>>& steps,
            const std::function<QWidget*(Context&)>& window) {
        int number = 0;
        for (const Step<Context>& step : steps) {
            ++number;
            QString failure;
            hideEarlierNotices(window(context));
            try {
                if (step.action)
                    step.action(context);
                failure = step.check ? step.check(context) : QString();
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
            }
            picture(window(context), number, step.name);
            if (!failure.isEmpty())
                return failed(number, step.name, failure);
            passed(number, step.name);
        }
        return 0;
    }

    // Lets the event loop run until the condition holds or the time is up; returns whether it
    // holds.
    static bool waitUntil(const std::function<bool()>& condition, int milliseconds = 10'000);

  private:
    // The short notices an earlier step left on screen (they stay for seconds, a step takes
    // less), so that each picture shows only its own step's.
    static void hideEarlierNotices(QWidget* window);
    void picture(QWidget* window, int number, const QString& name) const;
    void passed(int number, const QString& name) const;
    int failed(int number, const QString& name, const QString& reason) const;

    QString outputFolder_;
};

}  // namespace vg::tour
