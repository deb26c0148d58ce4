/*
 * Holds one program-wide Values, created on first call.
 */
#include "FileManagementSettings.h"

namespace FileManagementSettings {

Values &values() {
    static Values v;
    return v;
}

} // namespace FileManagementSettings
