#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/adwin/hardware_routines.h"
#include "core/adwin/rig.h"
#include "core/adwin/system_device.h"
#include "core/adwin/virtual_adwin.h"
#include "core/model/root.h"
#include "core/model/xml_document.h"
#include "core/monitor/monitor_session.h"
#include "core/system/system_traits.h"

namespace pexaro::test {

// A booted virtual ADwin of one system type on a rig where analog input 2 reads
// analog output 1 and digital line 2 reads output line 17, with every error kept.
struct TWiredAdwin {
    explicit TWiredAdwin(const TSystemTraits& system) : System(system), Rig(std::make_shared<adwin::TVirtualRig>()) {
        Rig->SetAnalogSource(2, adwin::TRigSource::MakeWired(1));
        Rig->SetDigitalSource(2, adwin::TRigSource::MakeWired(17));
        const adbasic::TTarget target = adwin::DeviceTarget(system);
        Device = std::make_unique<adwin::TVirtualAdwin>(target, adwin::SystemRoutines(target.System, Rig));
        Device->SetErrorHandler([this](const adwin::TAdwinError& e) { Errors += e.Function + " : " + e.Message + "\n"; });
        Device->Boot(system.BootFile);
    }
    std::string CalibrationProcess(int process = 1) const {
        return CalibrationProcessPath(System, PEXARO_APP_DIR, process);
    }
    // The monitor's request for the demo's channels on this system, process 1.
    monitor::TMonitorRequest DemoRequest() const {
        TXMLDocument document;
        document.LoadFromFile(std::string(PEXARO_SOURCE_DIR) + "/examples/demo/demo.dcm");
        monitor::TMonitorRequest request;
        request.Layout = monitor::ReadMonitorLayout(document.Root());
        request.DigitalSetup = System.DigitalSetup;
        request.ProcessFile = CalibrationProcess();
        request.Process = 1;
        return request;
    }

    const TSystemTraits& System;
    std::shared_ptr<adwin::TVirtualRig> Rig;
    std::unique_ptr<adwin::TVirtualAdwin> Device;
    std::string Errors;
};

}  // namespace pexaro::test
