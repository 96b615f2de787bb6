#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <map>

#include "vg-cloud/function_call.h"
#include "vg-cloud/incoming_request.h"
#include "vg-cloud/reply.h"

namespace vg::cloud {

class Authenticator;
class OrganisationFunctions;
class RegistryFunctions;

// HTTPS cloud functions: POST /functions/{name} with "Authorization: Bearer T" and the body
// {"data": …}, answered {"result": …}. Refusals carry {"error": "<code>: <why>"}: 401
// unauthenticated, 403 permission-denied, 400 invalid-argument, 404 for an unknown function,
// 405 for another method.
class FunctionService {
  public:
    FunctionService(const Authenticator& authenticator, OrganisationFunctions& organisation,
                    RegistryFunctions& registry);

    Reply handle(const IncomingRequest& request, const QString& name) const;

  private:
    using Function = std::function<QByteArray(const FunctionCall&)>;

    const Authenticator& authenticator_;
    std::map<QString, Function> functions_;
};

}  // namespace vg::cloud
