#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vg::cloud {

class DataTree;

// A user's role in an organisation, read as the application reads it: "owner" and "athlete"
// (in any letter case), anything else a coach.
enum class MemberRole { owner, coach, athlete };

struct Membership {
    MemberRole role = MemberRole::coach;
    QString linkedAthleteId;  // the athlete record of an athlete member; may be empty
};

// The server's own records of who may do what: memberships, linked athletes and the
// administrator flag, read from the database tree (never from a request).
class OrganisationRights {
  public:
    explicit OrganisationRights(const DataTree& tree) : tree_(tree) {}

    std::optional<Membership> membership(const QString& organisation, const QString& uid) const;
    bool isAdmin(const QString& uid) const;
    // The organisation ids of the user's record.
    QStringList organisationsOf(const QString& uid) const;
    bool hasAthlete(const QString& organisation, const QString& athleteId) const;
    bool hasTeam(const QString& organisation, const QString& teamId) const;

  private:
    const DataTree& tree_;
};

}  // namespace vg::cloud
