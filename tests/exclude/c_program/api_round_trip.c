/*
 * An outside program of the application interface, written in C with only
 * the driver's public header: it loads Vimbar.dll by name, opens a handle on
 * the printer named on its command line, sets the copies, reads them back,
 * holds the job with a user ID and a JOB password and reads them back,
 * asks the paper sources and their names as capability items, gathers the
 * all-capabilities record and hands it back, and closes the handle. Exit
 * status 0 when the round trip and the capability answers hold.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "exclude/include/vdlxapi.h"

#ifdef _WIN32
#include <windows.h>
#define MODULE_NAME L"Vimbar.dll"
#else
#include <uchar.h>
/* The module loader of the platform (the stand-in for the Windows services). */
typedef struct ModuleTag* HMODULE;
typedef void (*ProcAddress)(void);
HMODULE LoadLibraryW(const char16_t* name);
ProcAddress GetProcAddress(HMODULE module, const char* name);
int FreeLibrary(HMODULE module);
#define MODULE_NAME u"Vimbar.dll"
#endif

/* An entry point of the module as the type the header gives it (the loader's
   own type says nothing of it, so the cast goes through the plain function
   type). */
#define ENTRY(type, name) ((type)(void (*)(void))GetProcAddress(module, name))

int main(int argc, char** argv) {
    const char* printer = argc > 1 ? argv[1] : "P1";
    uint32_t copies = argc > 2 ? (uint32_t)strtoul(argv[2], NULL, 10) : 3;
    HMODULE module = LoadLibraryW(MODULE_NAME);
    if (!module) {
        fprintf(stderr, "cannot load Vimbar.dll\n");
        return 2;
    }
    VDLXDrvCheckAPIVerProc checkApiVer = ENTRY(VDLXDrvCheckAPIVerProc, VDLX_PROC_CHECK_API_VER);
    VDLXDrvEnableProc enable = ENTRY(VDLXDrvEnableProc, VDLX_PROC_ENABLE);
    VDLXDrvInitProc init = ENTRY(VDLXDrvInitProc, VDLX_PROC_INIT);
    VDLXDrvGetStatusProc getStatus = ENTRY(VDLXDrvGetStatusProc, VDLX_PROC_GET_STATUS);
    VDLXDrvSetStatusProc setStatus = ENTRY(VDLXDrvSetStatusProc, VDLX_PROC_SET_STATUS);
    VDLXDrvDisableProc disable = ENTRY(VDLXDrvDisableProc, VDLX_PROC_DISABLE);
    VDLXDrvGetCapsProc getCaps = ENTRY(VDLXDrvGetCapsProc, VDLX_PROC_GET_CAPS);
    if (!checkApiVer || !enable || !init || !getStatus || !setStatus || !disable || !getCaps) {
        fprintf(stderr, "an entry point is missing\n");
        FreeLibrary(module);
        return 3;
    }
    int32_t level = checkApiVer(printer);
    int32_t handle = enable(printer);
    if (!handle) {
        fprintf(stderr, "cannot enable %s\n", printer);
        FreeLibrary(module);
        return 4;
    }
    VdlxApiInitInfo info;
    info.reserved = 0;
    info.highestLevel = VDLXAPI_LEVEL_MAX;
    init(1, &info);

    int status = 0;
    VdlxValueRecord record;
    memset(&record, 0, sizeof record);
    record.revision = 1;
    record.value = copies;
    uint8_t mask[VDLX_MASK_BYTES];
    memset(mask, 0xFF, sizeof mask);
    int32_t set = setStatus(handle, VDLX_ITEM_COPIES, &record, mask, VDLX_SET_MODE_NORMAL);
    int32_t size = getStatus(handle, VDLX_ITEM_COPIES, NULL, 0);
    VdlxValueRecord back;
    memset(&back, 0, sizeof back);
    int32_t got = getStatus(handle, VDLX_ITEM_COPIES, &back, 0);
    if (set != 0 || size != (int32_t)sizeof back || got != size || back.revision != 1 || back.value != copies ||
        VDLX_MASK_HAS(mask, VDLX_ITEM_INPUT_TRAY))
        status = 5;
    printf("level %d set %d size %d copies %u\n", (int)level, (int)set, (int)size, (unsigned)back.value);

    /* A held job (type 1) with its user ID and a JOB password: from level 10
     * the revision-2 record with a password of up to 8 digits; below it the
     * revision-1 record, which a model with 8-digit passwords refuses. */
    const uint32_t jobRevision = level >= 10 ? 2 : 1;
    VdlxJobTypeRecord job;
    memset(&job, 0, sizeof job);
    job.revision = jobRevision;
    job.jobType = 1;
    strcpy(job.userId, "CUSER");
    if (jobRevision == 2) {
        job.flags = VDLX_JOB_USER_ID | VDLX_JOB_PASSWORD8;
        strcpy(job.password8, "471108");
    } else {
        job.flags = VDLX_JOB_USER_ID | VDLX_JOB_PASSWORD;
        strcpy(job.password, "4711");
    }
    int32_t held = setStatus(handle, VDLX_ITEM_JOB_TYPE, &job, NULL, VDLX_SET_MODE_NORMAL);
    if (held != 0 && jobRevision == 1) {
        printf("job type refused at revision 1\n");
    } else {
        VdlxJobTypeRecord jobBack;
        memset(&jobBack, 0x5A, sizeof jobBack);
        int32_t jobSize = getStatus(handle, VDLX_ITEM_JOB_TYPE, &jobBack, jobRevision);
        const char* password = jobRevision == 2 ? jobBack.password8 : jobBack.password;
        int jobOk = held == 0 && jobSize == (jobRevision == 2 ? VDLX_JOB_TYPE_SIZE_2 : VDLX_JOB_TYPE_SIZE_1) &&
                    jobBack.jobType == 1 && strcmp(jobBack.userId, "CUSER") == 0 &&
                    strcmp(password, jobRevision == 2 ? "471108" : "4711") == 0 &&
                    /* the get stays within the revision's record */
                    (jobRevision == 2 ? jobBack.document8[0] : jobBack.password8[0]) == 0x5A;
        if (!jobOk) status = status ? status : 7;
        printf("job type %u user %s password %s\n", (unsigned)jobBack.jobType, jobOk ? jobBack.userId : "?",
               jobOk ? "read back" : "lost");
    }

    /* The paper sources: the count, then the list and the names. */
    uint32_t sources[16];
    char names[16 * 24];
    memset(names, 0, sizeof names);
    int32_t count = getCaps(handle, 2, NULL);
    int32_t listed = 0, named = 0;
    if (count > 0 && count <= 16) {
        listed = getCaps(handle, 2, sources);
        if (getCaps(handle, 3, NULL) == count) named = getCaps(handle, 3, names);
    }
    int32_t colour = getCaps(handle, VDLX_CAPS_MACHINE_COLOR, NULL);
    /* The record comes back as a 32-bit address; its paper-source count is at 12. */
    int32_t address = getCaps(handle, VDLX_CAPS_GATHER_ALL, NULL);
    void* all = (void*)(uintptr_t)(uint32_t)address;
    uint32_t recordCount = 0;
    if (all) memcpy(&recordCount, (const uint8_t*)all + 12, 4);
    int32_t freed = all ? getCaps(handle, VDLX_CAPS_FREE_ALL, all) : 0;
    if (count < 1 || listed != count || named != count || !all || recordCount != (uint32_t)count || freed != 1)
        status = status ? status : 6;
    printf("sources %d first %u \"%s\" colour %d record %s\n", (int)count, count > 0 ? (unsigned)sources[0] : 0u,
           names, (int)colour, all && freed == 1 ? "freed" : "missing");
    disable(handle);
    FreeLibrary(module);
    return status;
}
