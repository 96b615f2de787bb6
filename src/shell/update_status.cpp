#include "shell/update_status.h"

namespace vg {

// The interface's meta-object is generated for this file.

}  // namespace vg

#include "moc_update_status.cpp"
