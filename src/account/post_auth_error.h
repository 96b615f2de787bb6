#pragma once

#include <QString>

namespace vg {

// An error found after a sign-in, shown once by the root window.
enum class PostAuthError {
    noOrganisation,  // the user record lists no organisation
};

// "PostAuthError.noOrganisation"
inline QString toString(PostAuthError error) {
    switch (error) {
        case PostAuthError::noOrganisation:
            return QStringLiteral("PostAuthError.noOrganisation");
    }
    return {};
}

}  // namespace vg
