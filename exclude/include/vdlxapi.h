/*
 * The application interface of the VDLX printer driver (Vimbar.dll) for
 * outside programs: interface levels, handles, status items read and written
 * through records, capability items, the device mode, quality data and the
 * last error.
 *
 * C-compatible. Integers at the interface are 32-bit; texts are 8-bit in the
 * ANSI code page. Records are little-endian blocks owned by the caller; every
 * record starts with its 32-bit revision. Load the module by name
 * ("Vimbar.dll") and look the entry points up with the VDLX_PROC_* names.
 *
 * Calling order: VDLXDrvCheckAPIVer(printer) -> VDLXDrvEnable(printer) ->
 * VDLXDrvInit(1, &info) -> any Get/Set/Devmode/Quality/LastError calls ->
 * VDLXDrvDisable(handle).
 */
#ifndef VDLXAPI_H
#define VDLXAPI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define VDLXAPI_CALL __stdcall
#else
#define VDLXAPI_CALL
#endif

/* ---- interface levels ------------------------------------------------------ */
#define VDLXAPI_LEVEL_MIN 0
#define VDLXAPI_LEVEL_MAX 19
#define VDLXAPI_LEVEL_DEFAULT 3

/* The caller's information block of VDLXDrvInit. */
typedef struct VdlxApiInitInfo {
    uint32_t reserved;     /* not read */
    int32_t highestLevel;  /* the highest interface level the caller understands */
} VdlxApiInitInfo;

/* ---- status items ---------------------------------------------------------- */
#define VDLX_ITEM_SETTINGS_FILE 1
#define VDLX_ITEM_INPUT_TRAY 2
#define VDLX_ITEM_MEDIA_TYPE 3
#define VDLX_ITEM_OUTPUT_TRAY 4
#define VDLX_ITEM_COLOR 5
#define VDLX_ITEM_ORIENTATION 6
#define VDLX_ITEM_PAPER_SIZE 7
#define VDLX_ITEM_OUT_PAPER_SIZE 8
#define VDLX_ITEM_COPIES 9
#define VDLX_ITEM_JOB_TYPE 10
#define VDLX_ITEM_SCALE 11
#define VDLX_ITEM_COVER 12
#define VDLX_ITEM_MARK_SHEET 13
#define VDLX_ITEM_NUP 14
#define VDLX_ITEM_DUPLEX 15
#define VDLX_ITEM_WATERMARK_DEFINITION 16
#define VDLX_ITEM_WATERMARK_SELECT 17
#define VDLX_ITEM_MARGIN_SHIFT 18
#define VDLX_ITEM_SORT 19
#define VDLX_ITEM_STAPLE 20
#define VDLX_ITEM_PUNCH 21
#define VDLX_ITEM_DRIVER_INFO 50
#define VDLX_ITEM_CHAPTER 67

/* Item 50 (driver information, 300 bytes): the sub-request at offset 4
 * selects what the record carries, each from the interface level named. */
#define VDLX_DRIVER_INFO_VERSIONS 0          /* get: driver version (8), core version (40) */
#define VDLX_DRIVER_INFO_USER_CODE 246       /* level 13, set and get: user code (40), usable (24, get) */
#define VDLX_DRIVER_INFO_SELECT_STAMP 247    /* level 12, set: stored stamp (24) made the current one */
#define VDLX_DRIVER_INFO_PUNCH_NAMES 248     /* level 12, get: size (24 = 0) or list (24 = 1) at 28 */
#define VDLX_DRIVER_INFO_INDEX_ROTATION 249  /* level 12, get: the finishing value at 24 ... */
#define VDLX_DRIVER_INFO_REVERSE_COVER 250
#define VDLX_DRIVER_INFO_SCALE_CENTERING 251
#define VDLX_DRIVER_INFO_CHAPTER 252
#define VDLX_DRIVER_INFO_BACK_COVER 253
#define VDLX_DRIVER_INFO_BINDING_MODE 254    /* level 12, set and get: the job-binding mode word (24) */
#define VDLX_DRIVER_INFO_TRACK_ID 256        /* level 10, set and get: tracking identifier (40) */

/* Paper sizes with a meaning of their own in the paper records. */
#define VDLX_PAPER_CUSTOM 256        /* item 7: width and length in the record */
#define VDLX_OUT_PAPER_CUSTOM 448    /* item 8: custom print size */
#define VDLX_OUT_PAPER_SAME 1024     /* item 8: the same size as the paper */

/* Items 2, 3, 4, 6 and 9: one value, revision 1, 32 bytes. */
typedef struct VdlxValueRecord {
    uint32_t revision;
    uint32_t value;
    uint8_t reserved[24];
} VdlxValueRecord;

/* Item 7, revisions 1 and 2, 32 bytes. Lengths in the display unit
 * (0.1 mm or 0.01 inch). */
typedef struct VdlxPaperSizeRecord {
    uint32_t revision;
    uint32_t paperSize;
    uint32_t width;
    uint32_t length;
    uint32_t orientation; /* revision 2 */
    uint8_t reserved[12];
} VdlxPaperSizeRecord;

/* Item 8, revisions 1 to 3, 32 bytes. */
typedef struct VdlxOutPaperSizeRecord {
    uint32_t revision;
    uint32_t outPaperSize;
    uint32_t width;       /* revision 2 */
    uint32_t length;      /* revision 2 */
    uint32_t orientation; /* revision 3 */
    uint8_t reserved[12];
} VdlxOutPaperSizeRecord;

/* Items 10 (revisions 1-3: 392, 408, 484 bytes) and 26 (392 bytes): the job
 * type with its identity fields. Texts are 8-bit and zero-terminated inside
 * their fields; flags say which fields a set gives or a get filled. */
#define VDLX_JOB_USER_ID 0x1
#define VDLX_JOB_PASSWORD 0x2        /* 4 digits */
#define VDLX_JOB_STORED_PASSWORD 0x4 /* 4 digits */
#define VDLX_JOB_OWNER 0x8
#define VDLX_JOB_DOCUMENT 0x10
#define VDLX_JOB_MERGE_FILE 0x20
#define VDLX_JOB_OVERLAY 0x40
#define VDLX_JOB_PASSWORD8 0x80         /* revision 2: 4 to 8 digits */
#define VDLX_JOB_STORED_PASSWORD8 0x100 /* revision 2: 4 to 8 digits */
#define VDLX_JOB_SHARED_DATA 0x4000     /* revision 3 */
typedef struct VdlxJobTypeRecord {
    uint32_t revision;
    uint32_t jobType;
    uint32_t flags;
    char userId[9];
    char password[5];
    char storedPassword[5];
    char owner[17];
    char document[17];
    char mergeFile[65];
    char overlayPath[260];
    char password8[9];        /* revision 2 */
    char storedPassword8[9];  /* revision 2 */
    char document8[17];       /* revision 3: reported for job type 8 */
    char document9[17];       /* job type 9 */
    char password9[9];
    char document10[17];      /* job type 10 */
    char password10[9];
    uint8_t reserved[3];
    uint32_t sharedData;
} VdlxJobTypeRecord;
#define VDLX_JOB_TYPE_SIZE_1 392
#define VDLX_JOB_TYPE_SIZE_2 408
#define VDLX_JOB_TYPE_SIZE_3 484

/* The changed-items mask: item n at byte (n-1)/8 under 0x80 >> ((n-1)%8);
 * 32 bytes below level 6, 64 from level 6 on. */
#define VDLX_MASK_BYTES 64
#define VDLX_MASK_HAS(mask, n) (((mask)[((n) - 1) / 8] & (0x80u >> (((n) - 1) % 8))) != 0)

/* VDLXDrvSetStatus modes. */
#define VDLX_SET_MODE_NORMAL 0
#define VDLX_SET_MODE_REFUSE_NEWER 2

/* ---- device mode ----------------------------------------------------------- */
#define VDLX_DEVMODE_SIZE 1236
#define VDLX_DM_DRIVER_DEFAULTS 0x1
#define VDLX_DM_PRINTER_DEFAULTS 0x2
#define VDLX_DM_CURRENT 0x4
#define VDLX_DM_MERGE 0x8 /* VDLXDrvGetDevmodeEx only, alone */
#define VDLX_DM_BIDI_REFRESH 0x10
#define VDLX_DM_NOTIFY_REQUERY 0x20
#define VDLX_DM_PRESET_RECHECK 0x40

/* ---- last-error codes ------------------------------------------------------ */
#define VDLX_ERR_NONE 0
#define VDLX_ERR_BAD_FLAG 1
#define VDLX_ERR_NOT_AVAILABLE 2
#define VDLX_ERR_NOT_APPLICABLE 3
#define VDLX_ERR_NO_RECORD 5
#define VDLX_ERR_REVISION 6
#define VDLX_ERR_REFUSED 7
#define VDLX_ERR_FONT 8
#define VDLX_ERR_SCRATCH_STAMP 9
#define VDLX_ERR_FILE 10
#define VDLX_ERR_CHARACTERS 11
#define VDLX_ERR_READ_ONLY 12
#define VDLX_ERR_WITHDRAWN 13
#define VDLX_ERR_NOT_ADMIN 14
#define VDLX_ERR_ITEM_REFUSED 15
#define VDLX_ERR_GENERAL 100
#define VDLX_ERR_USER_MACRO 1000
#define VDLX_ERR_SETTINGS_FILE 1001
#define VDLX_ERR_TERMINAL_USER 1002

/* ---- capability items ------------------------------------------------------
 * VDLXDrvGetCaps(handle, id, buffer) answers what the printer can do. Ids
 * 1-144 and 257-282 are items; the special ids below answer at every level.
 * An item answers in one of these forms:
 *   value        the result; the buffer is not written (may be null)
 *   value list   uint32 entries; the result is their number
 *   name list    slots of 24, 64 or 260 bytes, ANSI text ending in a zero
 *                byte (the bytes after it are not written); result: slots
 *   size list    {int32 width; int32 length} in 0.1 mm; result: entries
 *   short pair   {int16 first; int16 second}; result second << 16 | first
 *   long pair    {int32 width; int32 length}; result 1
 *   range        one uint32 flag (1: the limit is positive); result the
 *                limit's magnitude
 * Lists are read in two calls on the same handle: a null buffer gives the
 * count, then a buffer of that many entries is filled. A fill whose list has
 * grown since its count was asked, or that was never counted, answers -1
 * and writes nothing. An item unknown at the handle's level answers 0.
 *
 * Id 0 fills the bitmap of the available status items (bit of item n at
 * byte (n-1)/8, mask 0x80 >> ((n-1)%8); 32 bytes below level 6, else 64).
 * Id VDLX_CAPS_GATHER_ALL returns the address of an all-capabilities record
 * as a 32-bit value (the record lies below 2 GB) or 0; hand it back with
 * VDLX_CAPS_FREE_ALL and the address as the buffer. */
#define VDLX_CAPS_BITMAP 0
#define VDLX_CAPS_MACHINE_COLOR 0x30000
#define VDLX_CAPS_SPECIAL_40000 0x40000
#define VDLX_CAPS_HEADER_FOOTER_LOCK 0x50000
#define VDLX_CAPS_GATHER_ALL ((int32_t)0x80000001u)
#define VDLX_CAPS_FREE_ALL ((int32_t)0x80000002u)
#define VDLX_ALL_CAPS_SIZE 1232

/* ---- entry points ---------------------------------------------------------- */
typedef int32_t(VDLXAPI_CALL* VDLXDrvCheckAPIVerProc)(const char* printerName);
typedef int32_t(VDLXAPI_CALL* VDLXDrvEnableProc)(const char* printerName);
typedef int32_t(VDLXAPI_CALL* VDLXDrvInitProc)(int32_t flag, const void* info);
typedef int32_t(VDLXAPI_CALL* VDLXDrvGetDevmodeProc)(int32_t handle, int32_t flags, void* devmode);
typedef int32_t(VDLXAPI_CALL* VDLXDrvGetDevmodeExProc)(int32_t handle, int32_t flags, void* devmode,
                                                      const void* callerDevmode);
typedef int32_t(VDLXAPI_CALL* VDLXDrvGetStatusProc)(int32_t handle, uint32_t item, void* record, uint32_t revision);
typedef int32_t(VDLXAPI_CALL* VDLXDrvSetStatusProc)(int32_t handle, uint32_t item, void* record, uint8_t* changedMask,
                                                   int32_t mode);
typedef int32_t(VDLXAPI_CALL* VDLXDrvGetCapsProc)(int32_t handle, int32_t id, void* buffer);
typedef int32_t(VDLXAPI_CALL* VDLXDrvSaveQualityDataProc)(int32_t handle);
typedef int32_t(VDLXAPI_CALL* VDLXDrvRestoreQualityDataProc)(int32_t handle);
typedef int32_t(VDLXAPI_CALL* VDLXDrvGetLastErrorProc)(int32_t handle);
typedef int32_t(VDLXAPI_CALL* VDLXDrvDisableProc)(int32_t handle);

#define VDLX_PROC_CHECK_API_VER "VDLXDrvCheckAPIVer"
#define VDLX_PROC_ENABLE "VDLXDrvEnable"
#define VDLX_PROC_INIT "VDLXDrvInit"
#define VDLX_PROC_GET_DEVMODE "VDLXDrvGetDevmode"
#define VDLX_PROC_GET_DEVMODE_EX "VDLXDrvGetDevmodeEx"
#define VDLX_PROC_GET_STATUS "VDLXDrvGetStatus"
#define VDLX_PROC_SET_STATUS "VDLXDrvSetStatus"
#define VDLX_PROC_GET_CAPS "VDLXDrvGetCaps"
#define VDLX_PROC_SAVE_QUALITY_DATA "VDLXDrvSaveQualityData"
#define VDLX_PROC_RESTORE_QUALITY_DATA "VDLXDrvRestoreQualityData"
#define VDLX_PROC_GET_LAST_ERROR "VDLXDrvGetLastError"
#define VDLX_PROC_DISABLE "VDLXDrvDisable"

/* ---- option-command interface ------------------------------------------------
 * Blocks of 8-bit "@PJL SET NAME = VALUE \r\n" lines ended by one NUL. NAME is
 * a variable of the driver's table (case-sensitive); blanks (space, tab) may
 * stand between the words and must stand between NAME and "="; every line
 * ends in CR LF. Results: 0 success, 1 look at *needed (buffer too small, or
 * a change list is ready), -1 error (null session, malformed line, no
 * memory), -2 base block rejected. List results are NUL-ended texts followed
 * by one more NUL.
 *
 * ExcSetCommandBase answers -2, and the session is left without a base, for
 * a null or empty block, a block that lacks one of APLPAGESIZE,
 * APLPAGELAYOUT, PAPER and TRAY, and a block that sets one variable on more
 * than one line (each variable at most once). A line of the base goes
 * through the same checks as an update: a value the printer does not allow
 * is not applied, and the change list (result 1) reports the variable with
 * the value in force, which the stored base then holds. An update the
 * printer refuses likewise answers 1 with the line of the value kept.
 *
 * Calling order: ExcGetExclusive(printer) -> ExcSetCommandBase(base) ->
 * ExcUpdateCommand(line) and, on 1, ExcGetCommandChange -> queries ->
 * ExcGetCommandBase -> ExcFreeExclusive. */
typedef struct ExcSession ExcSession;

/* Results of the option-command entry points. */
#define VDLX_EXC_DONE 0
#define VDLX_EXC_SEE_NEEDED 1      /* buffer too small, or a change list is ready */
#define VDLX_EXC_ERROR (-1)
#define VDLX_EXC_BASE_REJECTED (-2) /* ExcSetCommandBase only */

#define VDLX_EXC_DEVMODE_SIZE 1172 /* ExcGetDriverDevmode: the 8-bit device mode */
#define VDLX_EXC_DRIVER_DEFAULTS 1

typedef ExcSession*(VDLXAPI_CALL* ExcGetExclusiveProc)(const char* printerName);
typedef void(VDLXAPI_CALL* ExcFreeExclusiveProc)(ExcSession* session);
typedef int32_t(VDLXAPI_CALL* ExcSetCommandBaseProc)(ExcSession* session, const char* block, int32_t* needed);
typedef int32_t(VDLXAPI_CALL* ExcGetCommandBaseProc)(ExcSession* session, int32_t size, char* buffer,
                                                    int32_t* needed);
typedef int32_t(VDLXAPI_CALL* ExcUpdateCommandProc)(ExcSession* session, const char* line, int32_t* needed);
typedef int32_t(VDLXAPI_CALL* ExcGetCommandChangeProc)(ExcSession* session, int32_t size, char* buffer,
                                                      int32_t* needed);
typedef int32_t(VDLXAPI_CALL* ExcGetPrinterOptionProc)(ExcSession* session, const char* name, int32_t size,
                                                      char* buffer, int32_t* needed);
typedef int32_t(VDLXAPI_CALL* ExcGetPrinterValueProc)(ExcSession* session, const char* name, int32_t size,
                                                     char* buffer, int32_t* needed);
typedef int32_t(VDLXAPI_CALL* ExcGetCommandValueProc)(ExcSession* session, const char* name, int32_t changeableOnly,
                                                     int32_t size, char* buffer, int32_t* needed);
typedef int32_t(VDLXAPI_CALL* ExcGetWaterMarkListProc)(ExcSession* session, int32_t kind, int32_t size,
                                                      char* buffer, int32_t* needed);
typedef int32_t(VDLXAPI_CALL* ExcGetIniFileNameProc)(const char* printerName, int32_t size, char* buffer,
                                                    int32_t* needed);
typedef int32_t(VDLXAPI_CALL* ExcGetDriverDevmodeProc)(const char* printerName, int32_t flags, int32_t size,
                                                      void* devmode, int32_t* needed);

#define VDLX_PROC_EXC_GET_EXCLUSIVE "ExcGetExclusive"
#define VDLX_PROC_EXC_FREE_EXCLUSIVE "ExcFreeExclusive"
#define VDLX_PROC_EXC_SET_COMMAND_BASE "ExcSetCommandBase"
#define VDLX_PROC_EXC_GET_COMMAND_BASE "ExcGetCommandBase"
#define VDLX_PROC_EXC_UPDATE_COMMAND "ExcUpdateCommand"
#define VDLX_PROC_EXC_GET_COMMAND_CHANGE "ExcGetCommandChange"
#define VDLX_PROC_EXC_GET_PRINTER_OPTION "ExcGetPrinterOption"
#define VDLX_PROC_EXC_GET_PRINTER_VALUE "ExcGetPrinterValue"
#define VDLX_PROC_EXC_GET_COMMAND_VALUE "ExcGetCommandValue"
#define VDLX_PROC_EXC_GET_WATERMARK_LIST "ExcGetWaterMarkList"
#define VDLX_PROC_EXC_GET_INI_FILE_NAME "ExcGetIniFileName"
#define VDLX_PROC_EXC_GET_DRIVER_DEVMODE "ExcGetDriverDevmode"

#ifdef __cplusplus
}
#endif

#endif /* VDLXAPI_H */
