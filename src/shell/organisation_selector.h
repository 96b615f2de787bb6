#pragma once

#include <QComboBox>
#include <QStyledItemDelegate>
#include <QWidget>

#include "core/organisation_records.h"

class QLabel;

namespace vg {

class OrganisationProvider;

// The role badge of an organisation entry: the role word in capitals, white on owner blue
// 0xFF0EA5E9, coach green 0xFF10B981 or athlete orange 0xFFF4743B.
struct RoleBadge {
    static QColor colour(UserOrgRole role);
    static QString word(UserOrgRole role);
    // Draws the badge at the right end of the rectangle; returns its width.
    static int paint(QPainter& painter, const QRect& rect, UserOrgRole role);
};

// The organisation drop-down of the account box and the cloud saving tab: one entry per
// membership (name and role badge); the active organisation selected, nothing when it is not
// listed. Choosing an entry switches the active organisation.
class OrganisationSelector : public QWidget {
    Q_OBJECT

  public:
    explicit OrganisationSelector(OrganisationProvider& organisation, QWidget* parent = nullptr);

    QComboBox* list() const { return list_; }

    // The entry of the active organisation; -1 (nothing selected) when it is not listed.
    static int selectedIndex(const std::vector<UserOrgMembership>& memberships,
                             const QString& activeOrganisationId);

  private:
    void follow();
    void choose(int index);

    OrganisationProvider& organisation_;
    QLabel* label_;
    QComboBox* list_;
    bool following_ = false;
};

}  // namespace vg
