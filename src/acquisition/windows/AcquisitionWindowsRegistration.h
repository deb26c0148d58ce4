#pragma once
// Makes the acquisition show its real windows (called once at start-up).

void registerAcquisitionWindows();
