#include "common/context/template.h"

#include "common/context/hooks.h"
#include "common/settings/setting_tables.h"

namespace core {

namespace {
const ContextWorkArea kZeroWorkArea{};
}  // namespace

const PrinterContext* CoreContextTemplate() {
    static const PrinterContext tmpl = {
        nullptr,                                             // printer
        nullptr,                                             // secondHandle
        0,                                                   // activeDialogId
        nullptr,                                             // settingTable: the static table is cloned
        nullptr,                                             // pageTable: the user-interface engine's
        kSymbolTable,                                        // symbolTable
        kOptionTable1,                                       // optionListTable1
        kOptionTable2,                                       // optionListTable2
        kMessageTable,                                       // messageTable
        const_cast<DriverDefaults*>(GetDriverDefaults()),    // copied into each context
        nullptr,                                             // devmode
        nullptr,                                             // modelImage
        const_cast<ContextWorkArea*>(&kZeroWorkArea),        // copied into each context
        nullptr,                                             // resourceModule
        nullptr,                                             // secondResourceModule
    };
    return &tmpl;
}

}  // namespace core
