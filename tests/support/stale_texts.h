#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

namespace vg::test {

// The texts of both message catalogues in `from` that read otherwise in `to`, each with its key;
// templates are left out (a filled-in text is not the template). A widget that still shows
// one of them once the language is `to` keeps a text made before the switch. `assetDir` is the
// folder that holds l10n/.
inline QHash<QString, QString> textsChangedBy(const QString& assetDir, const QString& from,
                                              const QString& to) {
    const auto messages = [&assetDir](const QString& catalogue, const QString& language) {
        QFile file(assetDir + QStringLiteral("/l10n/") + catalogue + QLatin1Char('_') + language +
                   QStringLiteral(".json"));
        if (!file.open(QIODevice::ReadOnly))
            return QJsonObject();
        return QJsonDocument::fromJson(file.readAll()).object().value("messages").toObject();
    };
    const auto textOf = [](const QJsonValue& message) {
        return message.isObject() ? message.toObject().value("text").toString()
                                  : message.toString();
    };
    QHash<QString, QString> changed;
    for (const QString& catalogue : {QStringLiteral("app"), QStringLiteral("cloud_models")}) {
        const QJsonObject source = messages(catalogue, from);
        const QJsonObject target = messages(catalogue, to);
        for (auto entry = source.begin(); entry != source.end(); ++entry) {
            const QString text = textOf(entry.value());
            if (text.isEmpty() || text.contains(QLatin1Char('{')) || !target.contains(entry.key()))
                continue;
            if (textOf(target.value(entry.key())) != text)
                changed.insert(text, entry.key());
        }
    }
    return changed;
}

// The visible texts under `root` (labels, buttons, fields' hints, tabs, lists' choices) that
// are among `stale`, each as "object name (class): key = text".
inline QStringList staleTextsShown(const QWidget& root, const QHash<QString, QString>& stale) {
    QStringList found;
    const auto check = [&](const QWidget& widget, const QString& text) {
        const auto key = stale.constFind(text);
        if (key != stale.constEnd())
            found << widget.objectName() + QStringLiteral(" (") +
                         QString::fromLatin1(widget.metaObject()->className()) +
                         QStringLiteral("): ") + key.value() + QStringLiteral(" = ") + text;
    };
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            check(*widget, label->text());
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            check(*widget, button->text());
        if (const auto* field = qobject_cast<const QLineEdit*>(widget))
            check(*widget, field->placeholderText());
        if (const auto* list = qobject_cast<const QComboBox*>(widget))
            check(*widget, list->currentText());
        if (const auto* tabs = qobject_cast<const QTabBar*>(widget))
            for (int tab = 0; tab < tabs->count(); ++tab)
                check(*widget, tabs->tabText(tab));
        check(*widget, widget->toolTip());
    }
    return found;
}

}  // namespace vg::test
