// The version file of the program's update ("UPDATES1.TXT", which the check
// downloads into the program folder) as the check and the update read it: the
// version on its first line compared with the running one, the checksum of
// the new executable on its second. The download itself is not part of it: the
// input is the file as the download left it.

#include "FuzzHarness.h"
#include "ModuleUpdate.h"
#include "ProgramFolderFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzsupport::clearScratch();
    const fuzzsupport::ProgramFolderFile file(data, size, ModuleUpdate::versionFileName());
    const ModuleUpdate::VersionFile read = ModuleUpdate::readVersionFile();
    fuzzsupport::observe("version", QStringLiteral("%1.%2.%3 %4")
                                        .arg(read.version.major)
                                        .arg(read.version.minor)
                                        .arg(read.version.revision)
                                        .arg(read.checksum));
    if (!ModuleUpdate::VersionIsEmpty(read.version))
        ModuleUpdate::VersionIsNew(ModuleUpdate::GetCurrentExeVersion(), read.version);
    return 0;
}
