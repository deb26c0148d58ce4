#include "AcquisitionWindowsRegistration.h"

#include "FormCommunication.h"
#include "FormPolling.h"
#include "FrmAcquisitionReport.h"
#include "ModuleAcquisition.h"
#include "frmTimeLeft.h"

#include "AcquisitionWindows.h"

// Builds the acquisition's window factory, one maker per window kind, each returning a fresh
// window. The factory is then moved into ModuleAcquisition::setWindowFactory.
void registerAcquisitionWindows() {
    AcquisitionWindowFactory factory;
    factory.communication = [] { return std::make_unique<FormCommunication>(); };
    factory.timeLeft = [] { return std::make_unique<frmTimeLeft>(); };
    factory.noiseMonitor = [] { return std::make_unique<FormPolling>(); };
    factory.monitor = [] { return std::make_unique<FrmAcquisitionReport>(); };
    ModuleAcquisition::setWindowFactory(std::move(factory));
}
