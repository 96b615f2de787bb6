#pragma once

class QNetworkAccessManager;

namespace vg {

// The one network access manager of the process, shared by nearly all cloud traffic: proxies
// come from the environment (EnvironmentProxyFactory), compressed bodies are decompressed, and
// kept-alive connections are reused and closed when idle as Qt's connection cache decides.
// Time limits are not set here: HttpClient adds the connect limit and each caller's own.
class ProxyHttpClient {
  public:
    // Made on first use (on the UI thread, with the application object as its parent) and
    // the same for every later call.
    static QNetworkAccessManager& client();
};

}  // namespace vg
