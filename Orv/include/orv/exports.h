// The one list of every function that the platform library exports.
//
// ORV_EXPORT(result type, name, (parameters)) — one line per export. This list generates the
// declarations of orv.h, the library's exported symbols (nothing else leaves libOrv.so) and
// the binding table through which Velmora calls the library (program/engine/orv_api.h).
// Every entry's contract (units, ownership, thread, failure) is documented in the family's
// header under Orv/core or Orv/render.
//
// The program binds each export by name, so a line's place in the list means nothing to a
// built program; what it relies on is the name, the parameters and the result. Hence the
// rule: never remove or change a line; add a new function inside its family's block. A
// program built against this list runs with any library built from this list or a later one.
//
// ORV_EXPORTS_VERSION counts the list's generations: raise it by one in a change that adds
// lines. The library reports the version it was built with (OrvApiVersion); the program's
// loader refuses a library older than the list it was built against, before binding the
// rest, so an old dll/ folder is named as such instead of as one missing export.
//
// No include guard: the list is meant to be expanded several times.

#define ORV_EXPORTS_VERSION 8

// ---- the list's version ----
ORV_EXPORT(uint32_t, OrvApiVersion, (void))

// ---- process and window ----
ORV_EXPORT(void, OrvDefaultCreate, (StartParams * params))
ORV_EXPORT(int32_t, OrvInit, (StartParams * params))
ORV_EXPORT(int32_t, OrvRun, (void))
ORV_EXPORT(void, OrvEnd, (void))
ORV_EXPORT(int32_t, OrvUninit, (void))
ORV_EXPORT(int32_t, OrvGetSystemParameters, (StartParams * params))
ORV_EXPORT(int32_t, IsActive, (void))
ORV_EXPORT(int32_t, IsMovie, (void))
ORV_EXPORT(int32_t, IsSystemEnd, (void))
ORV_EXPORT(uint32_t, OrvGetWindowHandle, (void))
ORV_EXPORT(uint32_t, OrvGetInstanceHandle, (void))
ORV_EXPORT(const char*, OrvGetCmdLine, (void))
ORV_EXPORT(int32_t, OrvCheckWindowMode, (void))
ORV_EXPORT(int32_t, OrvCheckAspectMode, (void))
ORV_EXPORT(int32_t, OrvDebugIs, (void))
ORV_EXPORT(uint32_t, Orv3DIs, (void))
ORV_EXPORT(int32_t, OrvDisableChangeWindowMode, (int32_t flag))
ORV_EXPORT(uint32_t, OrvGetChangeWindowModeTime, (void))
ORV_EXPORT(uint32_t, OrvSetChangeWindowModeTime, (void))
ORV_EXPORT(void, OrvDebugDump, (void))
ORV_EXPORT(const void*, OrvGetCore, (void))
ORV_EXPORT(OrvHandle, OrvGetRender, (void))
ORV_EXPORT(const char*, OrvGetFilePath, (void))
ORV_EXPORT(void, OrvSetPow, (int32_t flag))
ORV_EXPORT(int32_t, Orv3DGetCaps, (Orv3DCaps * caps))
ORV_EXPORT(uint32_t, Orv3DGetDisplayMode, (uint32_t field, uint32_t adapter))
ORV_EXPORT(int32_t, Orv3DDeviceReset, (const void* device))
ORV_EXPORT(int32_t, OrvAttachWorkProcess, (void (*func)(void*), void* arg))
ORV_EXPORT(int32_t, OrvAttachProcess, (void (*func)(void*), void* arg))
ORV_EXPORT(int32_t, OrvIsWorkThreadId, (void))
ORV_EXPORT(int32_t, OrvFrameRateSet, (int32_t frame_rate))
ORV_EXPORT(int32_t, OrvWindowChangeMode, (int32_t full_screen))
ORV_EXPORT(int32_t, OrvChangeWindowSize, (int32_t width, int32_t height))
ORV_EXPORT(int32_t, OrvChangeAspectMode, (int32_t mode))
ORV_EXPORT(int32_t, OrvWindowChangeEnable, (int32_t flag))
ORV_EXPORT(int32_t, OrvWindowChangeEnableIs, (void))
ORV_EXPORT(int32_t, OrvGetWindowSize, (int32_t * width, int32_t* height))
ORV_EXPORT(int32_t, OrvWindowGetPos, (int32_t * x, int32_t* y))
ORV_EXPORT(int32_t, OrvWindowSetPos, (int32_t x, int32_t y))
ORV_EXPORT(int32_t, OrvWindowGetPosCenter, (int32_t * pos, int32_t width, int32_t height))
ORV_EXPORT(int32_t, GetMinWindowSize, (int32_t * width, int32_t* height))
ORV_EXPORT(int32_t, OrvSetDesktopRect, (int32_t flag, int32_t width, int32_t height))
ORV_EXPORT(int32_t, OrvIsDesktopRectFix, (void))
ORV_EXPORT(int32_t, OrvGetDesktopRect, (OrvRect * rect))
ORV_EXPORT(int32_t, OrvGetMonitorRect, (int32_t x, int32_t y, OrvRect* rect))

// ---- tasks and waits ----
ORV_EXPORT(OrvHandle, OrvTaskCreate,
           (OrvTaskProc step, OrvTaskProc end, uint32_t data_size, void** data, uint32_t link,
            OrvHandle reference, const char* name))
ORV_EXPORT(OrvBool, OrvTaskFree, (OrvHandle task))
ORV_EXPORT(OrvTaskProc, OrvTaskChangeNext, (OrvTaskProc step))
ORV_EXPORT(void, OrvTaskChangeNextImm, (OrvTaskProc step))
ORV_EXPORT(void*, OrvTaskGetTaskData, (OrvHandle task))
ORV_EXPORT(void, OrvTaskSetTaskData, (OrvHandle task))
ORV_EXPORT(uint32_t, OrvTaskGetMessage, (OrvHandle task))
ORV_EXPORT(uint32_t, OrvTaskSetMessage, (OrvHandle task, uint32_t message))
ORV_EXPORT(int32_t, OrvTaskGetState, (OrvHandle task))
ORV_EXPORT(int32_t, OrvTaskChangeState, (OrvHandle task, int32_t state))
ORV_EXPORT(void, OrvTaskReProcess, (OrvHandle task))
ORV_EXPORT(void, OrvTaskReset, (void))
ORV_EXPORT(OrvHandle, OrvWait, (int32_t frames))
ORV_EXPORT(OrvHandle, OrvWaitTime, (uint32_t ms))
ORV_EXPORT(OrvHandle, OrvWaitTimeEx, (uint32_t ms, OrvHandle reference))
ORV_EXPORT(uint32_t, OrvUpdateTime, (void))
ORV_EXPORT(uint32_t, OrvtimeGetTime, (void))
ORV_EXPORT(uint32_t, OrvClockGetTime, (void))

// ---- cell animations ----
ORV_EXPORT(OrvHandle, OrvAnimation, (OrvHandle sprite, uint32_t direction, uint32_t ms))
ORV_EXPORT(OrvHandle, OrvAnimationEx, (OrvHandle sprite, const AnimationFrame* frames))
ORV_EXPORT(int32_t, OrvAnimationStart, (OrvHandle animation))
ORV_EXPORT(int32_t, OrvAnimationStartEx, (OrvHandle animation))
ORV_EXPORT(int32_t, OrvAnimationStop, (OrvHandle animation))
ORV_EXPORT(int32_t, OrvAnimationStopEx, (OrvHandle animation))
ORV_EXPORT(int32_t, OrvAnimationGetTime, (OrvHandle animation))
ORV_EXPORT(int32_t, OrvAnimationSetTime, (OrvHandle animation, uint32_t ms))
ORV_EXPORT(int32_t, OrvAnimationReset, (OrvHandle animation))
ORV_EXPORT(int32_t, OrvAnimationResetEx, (OrvHandle animation, const AnimationFrame* frames))
ORV_EXPORT(int32_t, OrvAnimationLoopIs, (OrvHandle animation))
ORV_EXPORT(int32_t, OrvAnimationGetAnimationPoint, (OrvHandle animation))
ORV_EXPORT(int32_t, OrvAnimationRelease, (OrvHandle animation))

// ---- input ----
ORV_EXPORT(uint32_t, OrvInputGetKeyPush, (void))
ORV_EXPORT(uint32_t, OrvInputGetKeyOn, (void))
ORV_EXPORT(uint32_t, OrvInputGetKeyPull, (void))
ORV_EXPORT(uint32_t, OrvInputGetKeyOnEx, (void))
ORV_EXPORT(uint32_t, OrvInputGetKeyEx, (void))
ORV_EXPORT(void, OrvInputSetKeyPush, (uint32_t bits))
ORV_EXPORT(void, OrvInputSetKeyOn, (uint32_t bits))
ORV_EXPORT(void, OrvInputSetKeyPull, (uint32_t bits))
ORV_EXPORT(void, OrvInputKeyCancel, (uint32_t key_mask, uint32_t event_mask))
ORV_EXPORT(void, OrvInputKeyRepeatClear, (void))
ORV_EXPORT(void, OrvInputClear, (void))
ORV_EXPORT(int32_t, OrvInputGetMouseX, (void))
ORV_EXPORT(int32_t, OrvInputGetMouseY, (void))
ORV_EXPORT(int32_t, OrvInputGetMouseMoveX, (void))
ORV_EXPORT(int32_t, OrvInputGetMouseMoveY, (void))
ORV_EXPORT(int32_t, OrvInputGetWheel, (void))
ORV_EXPORT(uint32_t, OrvInputGetJoyPush, (void))
ORV_EXPORT(uint32_t, OrvInputGetJoyOn, (void))
ORV_EXPORT(uint32_t, OrvInputGetJoyPull, (void))
ORV_EXPORT(uint32_t, OrvInputGetJoyOnEx, (void))
ORV_EXPORT(int32_t, OrvInputGetAsyncKeyState, (int32_t vk))
ORV_EXPORT(OrvBool, OrvInputGetPadState, (uint32_t index, OrvPadState* state))
ORV_EXPORT(int32_t, OrvSetCursor,
           (const char* name, int32_t mode, int32_t hotspot_x, int32_t hotspot_y))
ORV_EXPORT(void, OrvReleaseCursor, (void))
ORV_EXPORT(void, OrvDeleteCursor, (void))
ORV_EXPORT(int32_t, OrvCursorSetAutoHideTime, (uint32_t ms))
ORV_EXPORT(int32_t, OrvCursorSetPos, (int32_t x, int32_t y))
ORV_EXPORT(int32_t, OrvTouchMode, (int32_t on))
ORV_EXPORT(int32_t, OrvIsTouchMode, (void))
ORV_EXPORT(int32_t, OrvTouchEnable, (int32_t flag))
ORV_EXPORT(int32_t, OrvIsTouch, (void))
ORV_EXPORT(int32_t, OrvSetGesture, (int32_t flags))
ORV_EXPORT(void*, OrvGetGesture, (void* record))
ORV_EXPORT(int32_t, OrvGestureCheck, (void))

// ---- memory and lists ----
ORV_EXPORT(void*, OrvMemoryAlloc, (uint32_t size, uint32_t flags))
ORV_EXPORT(OrvBool, OrvMemoryFree, (void* block))
ORV_EXPORT(int32_t, OrvGetAllocCount, (void))
ORV_EXPORT(void*, GetMemoryPool, (uint32_t * size))
ORV_EXPORT(void*, OrvGetlpPool, (void))
ORV_EXPORT(OrvHandle, OrvListCreate, (void))
ORV_EXPORT(void, OrvListRelease, (OrvHandle list))
ORV_EXPORT(OrvBool, OrvListPush, (OrvHandle list, uintptr_t data, uint32_t key))
ORV_EXPORT(OrvBool, OrvListPushLast, (OrvHandle list, uintptr_t data, uint32_t key))
ORV_EXPORT(uintptr_t, OrvListPopFirst, (OrvHandle list))
ORV_EXPORT(uintptr_t, OrvListPop, (OrvHandle list, uint32_t key))
ORV_EXPORT(OrvBool, OrvListDelete, (OrvHandle list, uintptr_t data))
ORV_EXPORT(OrvHandle, OrvListFind, (OrvHandle list, uint32_t key))
ORV_EXPORT(OrvHandle, OrvListFindNext, (OrvHandle cursor))
ORV_EXPORT(uintptr_t, OrvListGetData, (OrvHandle list, uint32_t key, int32_t n))
ORV_EXPORT(int32_t, OrvListGetDataCount, (OrvHandle list, uint32_t key))
ORV_EXPORT(void, OrvListPrint, (OrvHandle list, int32_t id))

// ---- files ----
ORV_EXPORT(OrvFileHandle, OrvFileCreateEx,
           (const char* name, uint32_t access, uint32_t share, uint32_t disposition, uint32_t flags,
            FileRange* range))
ORV_EXPORT(OrvFileHandle, OrvFileCreate, (const char* name, FileRange* range))
ORV_EXPORT(OrvBool, OrvFileGetFullPath, (char* out, uint32_t size, const char* name))
ORV_EXPORT(OrvBool, OrvFileSetFilePointer,
           (OrvFileHandle file, int32_t low, int32_t high, uint32_t unused, uint32_t method))
ORV_EXPORT(OrvBool, OrvSystemPathInit, (void))
ORV_EXPORT(OrvBool, OrvSystemPathSet, (const char* folder))
ORV_EXPORT(OrvBool, OrvSystemPathClear, (void))
ORV_EXPORT(OrvBool, OrvSystemPathUninit, (void))
ORV_EXPORT(OrvFileHandle, OrvFileOpen,
           (const char* name, uint32_t access, uint32_t share, uint32_t disposition, uint32_t flags,
            int64_t* size))
ORV_EXPORT(OrvBool, OrvFileExists, (const char* name))
ORV_EXPORT(OrvBool, OrvFileFolderExists, (const char* name))
ORV_EXPORT(OrvBool, OrvFileMakeFolder, (const char* name))
ORV_EXPORT(OrvBool, OrvFileDelete, (const char* name))
ORV_EXPORT(OrvBool, OrvFileMove, (const char* from, const char* to))
ORV_EXPORT(OrvBool, OrvFileReplace, (const char* temporary, const char* name))
ORV_EXPORT(OrvBool, OrvFileNativePath, (char* out, uint32_t size, const char* name))
ORV_EXPORT(int32_t, OrvFileFind, (const char* pattern, OrvFileFindProc proc, void* context))
ORV_EXPORT(int32_t, OrvFileExchange, (const char* a, const char* b))

// ---- debug ----
ORV_EXPORT(int32_t, OrvDebugPrintf, (int32_t key, const char* label, const char* format, ...))
ORV_EXPORT(int32_t, OrvDebugWindowCreate, (int32_t key, const char* name, int32_t type))
ORV_EXPORT(int32_t, OrvDebugWindowDelete, (int32_t key))
ORV_EXPORT(int32_t, OrvDebugWindowDeleteLog, (int32_t key))
ORV_EXPORT(int32_t, OrvDebugWindowToggleControl, (int32_t key))
ORV_EXPORT(uint32_t, OrvDebugWindowGetState, (void))
ORV_EXPORT(int32_t, OrvDebugWindowSetState, (uint32_t state))
ORV_EXPORT(int32_t, OrvDebugSetData, (int32_t key, int32_t* const* array, int32_t rows))
ORV_EXPORT(int32_t, OrvBeginUpdate, (int32_t key))
ORV_EXPORT(int32_t, OrvEndUpdate, (void))
ORV_EXPORT(int32_t, OrvDebugSetRegistryCount, (int32_t value))
ORV_EXPORT(int32_t, OrvDebugSetEBP, (const int32_t* value))
ORV_EXPORT(int32_t, OrvDebugSetESP, (const int32_t* value))
ORV_EXPORT(int32_t, OrvDebugSetSaveThumbnail, (int32_t value))
ORV_EXPORT(int32_t, OrvDebugSetStringNo, (int32_t value))
ORV_EXPORT(void, DebugSetActionList, (const char* name))
ORV_EXPORT(int32_t, OrvErrorLogPrintf, (const char* format, ...))
ORV_EXPORT(int32_t, OrvErrorLogPrintfBasic, (const char* format, ...))
ORV_EXPORT(int32_t, OrvErrorLogPuts, (void))
ORV_EXPORT(void, OrvSpriteDebugList, (void))
ORV_EXPORT(int32_t, OrvSaveScreenShot, (void))

// ---- random numbers ----
ORV_EXPORT(int32_t, OrvRandomEx, (void))
ORV_EXPORT(int32_t, OrvRandom, (void))
ORV_EXPORT(void, OrvRandomReset, (void))
ORV_EXPORT(void, OrvRandomSetSeed, (const int32_t* values, int32_t count))
ORV_EXPORT(int32_t, OrvRandomGetSeed, (int32_t * values, int32_t count))

// ---- sound ----
ORV_EXPORT(OrvSoundHandle, OrvSoundLoad,
           (const char* name, int32_t type, const BgmLoopPoints* points))
ORV_EXPORT(OrvSoundHandle, OrvSoundLoadEx,
           (const char* name, int32_t type, const BgmLoopPoints* points, float gain))
ORV_EXPORT(OrvSoundHandle, OrvSoundLoadVerEpeg, (const char* name))
ORV_EXPORT(OrvBool, OrvSoundPlay, (OrvSoundHandle handle, int32_t loop))
ORV_EXPORT(OrvBool, OrvSoundPlayFade, (OrvSoundHandle handle, int32_t loop, int32_t fade_ms))
ORV_EXPORT(OrvBool, OrvSoundStop, (OrvSoundHandle handle))
ORV_EXPORT(OrvBool, OrvSoundStopFade, (OrvSoundHandle handle, int32_t fade_ms))
ORV_EXPORT(OrvBool, OrvSoundPause, (OrvSoundHandle handle, int32_t pause, int32_t fade_ms))
ORV_EXPORT(OrvBool, OrvSoundRelease, (OrvSoundHandle handle))
ORV_EXPORT(void, OrvSoundReleaseEx, (int32_t type))
ORV_EXPORT(OrvBool, OrvSoundSetVolumeChannel, (OrvSoundHandle handle, int32_t volume))
ORV_EXPORT(int32_t, OrvSoundGetVolumeChannel, (OrvSoundHandle handle))
ORV_EXPORT(OrvBool, OrvSoundSetVolume, (int32_t volume, int32_t type))
ORV_EXPORT(int32_t, OrvSoundGetVolume, (int32_t * out, int32_t type))
ORV_EXPORT(OrvBool, OrvSoundSetPrimaryVolume, (int32_t volume))
ORV_EXPORT(int32_t, OrvSoundGetPrimaryVolume, (void))
ORV_EXPORT(OrvBool, OrvSoundSetPanChannel, (OrvSoundHandle handle, int32_t pan))
ORV_EXPORT(OrvBool, OrvSoundSetFreq, (OrvSoundHandle handle, uint32_t hertz))
ORV_EXPORT(OrvBool, OrvSoundSetFraquencyChannel, (OrvSoundHandle handle, uint32_t hertz))
ORV_EXPORT(int32_t, OrvSoundGetFreq, (OrvSoundHandle handle))
ORV_EXPORT(OrvBool, OrvSoundSetVolumeRatio, (OrvSoundHandle handle, float gain))
ORV_EXPORT(OrvBool, OrvSoundSetStartEnd, (OrvSoundHandle handle, uint32_t loop, uint32_t end))
ORV_EXPORT(int32_t, OrvSoundGetState, (OrvSoundHandle handle))
ORV_EXPORT(int32_t, OrvSoundPlayIs, (OrvSoundHandle handle))
ORV_EXPORT(int32_t, OrvSoundGetStatus, (int32_t music_index))
ORV_EXPORT(int32_t, OrvSoundGetParam, (int32_t music_index, int32_t field))
ORV_EXPORT(int32_t, OrvSoundGetParamByType, (int32_t type, int32_t index, int32_t field))
ORV_EXPORT(int32_t, OrvSoundGetNowChannel, (void))
ORV_EXPORT(int32_t, OrvSoundGetChannelCount, (int32_t type))
ORV_EXPORT(void, OrvSoundSetReserved, (int32_t type, OrvSoundHandle handle, int32_t flag))
ORV_EXPORT(OrvSoundHandle, OrvSoundLoadSetReserved, (int32_t unused, int32_t type))
ORV_EXPORT(OrvSoundHandle, OrvSoundCopy, (OrvSoundHandle handle, int32_t type))
ORV_EXPORT(OrvBool, OrvGetSoundBufferFormat, (OrvSoundHandle handle, void* out18))
ORV_EXPORT(OrvBool, OrvSoundGetPlayCursorToBuffer,
           (OrvSoundHandle handle, void* destination, uint32_t bytes))
ORV_EXPORT(float, OrvSetVoiceSpeed, (float speed))
ORV_EXPORT(float, OrvGetVoiceSpeed, (void))

// ---- movie sprites and video ----
ORV_EXPORT(OrvHandle, OrvMSpriteLoad, (OrvHandle list, const char* name, int32_t priority))
ORV_EXPORT(OrvHandle, OrvMSpriteInfoCreate,
           (const char* name, int32_t width, int32_t height, int32_t priority))
ORV_EXPORT(OrvBool, OrvMSpritePlay, (OrvHandle sprite, int32_t loop))
ORV_EXPORT(OrvBool, OrvMSpriteStop, (OrvHandle sprite))
ORV_EXPORT(OrvBool, OrvMSpritePause, (OrvHandle sprite))
ORV_EXPORT(OrvBool, OrvMSpriteSetLoop, (OrvHandle sprite, int32_t loop))
ORV_EXPORT(OrvBool, OrvMSpriteSetLoopPoint, (OrvHandle sprite, uint32_t start_ms, uint32_t end_ms))
ORV_EXPORT(int32_t, OrvMSpriteIsLoop, (OrvHandle sprite))
ORV_EXPORT(int32_t, OrvMSpriteGetState, (OrvHandle sprite))
ORV_EXPORT(OrvBool, OrvMSpriteLock, (OrvHandle sprite))
ORV_EXPORT(OrvBool, OrvMSpriteUnlock, (OrvHandle sprite))
ORV_EXPORT(OrvBool, OrvMSpriteCheck, (OrvHandle sprite))
ORV_EXPORT(OrvBool, OrvMSpriteSetVolume, (OrvHandle sprite, int32_t volume))
ORV_EXPORT(OrvBool, OrvMSpriteSetVolumeEx, (OrvHandle sprite, int32_t volume))
ORV_EXPORT(int32_t, OrvVideoPlay, (const char* name, int32_t skip_mode))
ORV_EXPORT(int32_t, OrvSetVideoVolumeType, (int32_t type))
ORV_EXPORT(void, OrvVideoSaveState, (void))
ORV_EXPORT(void, OrvVideoRestoreState, (void))

// ---- buttons and cell animations ----
ORV_EXPORT(OrvHandle, OrvButtonCreateEx, (OrvSoundHandle hover_sound, OrvSoundHandle click_sound))
ORV_EXPORT(OrvHandle, OrvButtonCreate, (const char* hover_file, const char* click_file))
ORV_EXPORT(OrvBool, OrvButtonRelease, (OrvHandle group))
ORV_EXPORT(OrvBool, OrvButtonEntry, (OrvHandle group, OrvHandle sprite))
ORV_EXPORT(OrvBool, OrvButtonEntryEx, (OrvHandle group, OrvHandle sprite, uint32_t flags))
ORV_EXPORT(OrvBool, OrvButtonDelete, (OrvHandle group, OrvHandle sprite))
ORV_EXPORT(OrvBool, OrvButtonCtrl, (OrvHandle group, OrvHandle sprite, int32_t enabled))
ORV_EXPORT(int32_t, OrvButtonGetCtrl, (OrvHandle group, OrvHandle sprite))
ORV_EXPORT(int32_t, OrvButtonGetPos, (OrvHandle group, OrvHandle sprite))
ORV_EXPORT(OrvBool, OrvButtonSetPos, (OrvHandle group, OrvHandle sprite, int32_t row))
ORV_EXPORT(OrvHandle, OrvButtonGetHitSprite, (OrvHandle group, int32_t x, int32_t y))
ORV_EXPORT(int32_t, OrvButtonHitTest, (OrvHandle group, int32_t x, int32_t y))
ORV_EXPORT(OrvHandle, OrvButtonGetReaction, (OrvHandle group, OrvButtonReaction* out))
ORV_EXPORT(OrvHandle, OrvButtonGetReactionEx,
           (OrvHandle group, int32_t x, int32_t y, int32_t click, OrvButtonReaction* out))
ORV_EXPORT(int32_t, OrvButtonSetReaction, (OrvHandle group, OrvHandle sprite))
ORV_EXPORT(int32_t, OrvButtonIsProcessing, (OrvHandle group))
ORV_EXPORT(int32_t, OrvButtonReset, (OrvHandle group, OrvHandle sprite))
ORV_EXPORT(void, OrvButtonMode, (int32_t mode))

// ---- render list ----
ORV_EXPORT(OrvHandle, OrvRenderInit, (void))
ORV_EXPORT(void, OrvRenderUninit, (OrvHandle list))
ORV_EXPORT(void, OrvRenderSetActive, (OrvHandle list))
ORV_EXPORT(OrvHandle, OrvRenderGetActive, (void))
ORV_EXPORT(OrvHandle, OrvRenderInsert,
           (OrvHandle list, uintptr_t user_data, OrvRenderCallback callback, int32_t key))
ORV_EXPORT(OrvHandle, OrvRenderInsertNext,
           (OrvHandle list, uintptr_t user_data, OrvRenderCallback callback, int32_t key,
            uintptr_t existing))
ORV_EXPORT(int32_t, OrvRenderLockEnter, (void))
ORV_EXPORT(int32_t, OrvRenderLockLeave, (void))
ORV_EXPORT(int32_t, OrvRenderLockIsBusy, (void))
ORV_EXPORT(int32_t, OrvRenderLockWait, (void))
ORV_EXPORT(int32_t, OrvRenderLock, (void))
ORV_EXPORT(int32_t, OrvRenderUnlock, (void))
ORV_EXPORT(int32_t, OrvRenderMainLock, (int32_t value))
ORV_EXPORT(int32_t, OrvRenderGetState, (void))
ORV_EXPORT(void, OrvTargetRenderListClear, (void))
ORV_EXPORT(void, OrvTargetRenderListAdd, (uintptr_t user_data))
ORV_EXPORT(int32_t, OrvTargetRenderListDraw, (void))

// ---- sprites ----
ORV_EXPORT(OrvHandle, OrvSpriteCreate,
           (OrvHandle list, int32_t width, int32_t height, int32_t priority))
ORV_EXPORT(OrvHandle, OrvSpriteLoadMemory,
           (OrvHandle list, const char* name, const void* data, uint32_t size, int32_t priority))
ORV_EXPORT(OrvHandle, OrvSpriteLoad, (OrvHandle list, const char* path, int32_t priority))
ORV_EXPORT(OrvHandle, OrvSpriteCopy,
           (OrvHandle list, OrvHandle source, const OrvRect* src_rect, const OrvRect* dst_rect,
            int32_t priority))
ORV_EXPORT(OrvBool, OrvSpriteRelease, (OrvHandle list, OrvHandle sprite))
ORV_EXPORT(OrvBool, OrvSpriteReleaseArray, (OrvHandle list, OrvHandle* sprites, int32_t count))
ORV_EXPORT(OrvBool, OrvSpritePaint, (OrvHandle sprite, const OrvRect* rect, uint32_t argb))
ORV_EXPORT(OrvBool, OrvSpriteSetPos, (OrvHandle sprite, float x, float y, float z))
ORV_EXPORT(OrvBool, OrvSpriteMovePos, (OrvHandle sprite, float dx, float dy, float dz))
ORV_EXPORT(OrvBool, OrvSpriteSetOffsetPos, (OrvHandle sprite, int32_t ox, int32_t oy))
ORV_EXPORT(OrvBool, OrvSpriteMoveOffsetPos, (OrvHandle sprite, int32_t dx, int32_t dy))
ORV_EXPORT(OrvBool, OrvSpriteChangePriority, (OrvHandle sprite, int32_t priority))
ORV_EXPORT(OrvBool, OrvSpriteSetScale, (OrvHandle sprite, float sx, float sy))
ORV_EXPORT(OrvBool, OrvSpriteSetRotate, (OrvHandle sprite, int32_t rz))
ORV_EXPORT(OrvBool, OrvSpriteSetRotateFloat, (OrvHandle sprite, float rz))
ORV_EXPORT(OrvBool, OrvSpriteSetRotateEx, (OrvHandle sprite, int32_t rx, int32_t ry, int32_t rz))
ORV_EXPORT(OrvBool, OrvSpriteSetRotateExFloat, (OrvHandle sprite, float rx, float ry, float rz))
ORV_EXPORT(OrvBool, OrvSpriteSetColor, (OrvHandle sprite, uint32_t argb))
ORV_EXPORT(OrvBool, OrvSpriteViewCtrl, (OrvHandle sprite, int32_t visible))
ORV_EXPORT(int32_t, OrvSpriteViewIs, (OrvHandle sprite))
ORV_EXPORT(OrvBool, OrvSpriteSetRect, (OrvHandle sprite, const OrvRect* rect))
ORV_EXPORT(OrvBool, OrvSpriteGetRect, (OrvHandle sprite, OrvRect* rect))
ORV_EXPORT(OrvBool, OrvSpriteSetOffsetRect,
           (OrvHandle sprite, int32_t cell_width, int32_t cell_height))
ORV_EXPORT(OrvBool, OrvSpriteRectSetPos, (OrvHandle sprite, int32_t column, int32_t row))
ORV_EXPORT(void, OrvSpriteSetCenterOffset, (OrvHandle sprite, int32_t cx, int32_t cy))
ORV_EXPORT(OrvBool, OrvSpriteSetRenderMode, (OrvHandle sprite, int32_t mode))
ORV_EXPORT(OrvBool, OrvSpriteSetLayer, (OrvHandle sprite, int32_t layer))
ORV_EXPORT(void, OrvSpriteConvertAspectPosition, (OrvHandle sprite, int32_t mode))
ORV_EXPORT(OrvBool, OrvSpriteHit, (OrvHandle sprite, int32_t x, int32_t y, int32_t alpha_test))
ORV_EXPORT(OrvHandle, OrvSpriteGetForeground, (int32_t x, int32_t y, int32_t alpha_test))
ORV_EXPORT(OrvBool, OrvSpriteGetInfo, (OrvHandle sprite, OrvSpriteInfo* info))
ORV_EXPORT(OrvBool, OrvSpriteSetInfo, (OrvHandle sprite, const OrvSpriteInfo* info))
ORV_EXPORT(int32_t, OrvSpriteGetWidth, (OrvHandle sprite))
ORV_EXPORT(int32_t, OrvSpriteGetHeight, (OrvHandle sprite))
ORV_EXPORT(uint32_t*, OrvSpriteLock, (OrvHandle sprite, int32_t* width, int32_t* height))
ORV_EXPORT(void, OrvSpriteUnlock, (OrvHandle sprite))
ORV_EXPORT(int32_t, OrvSpriteIsUseSpriteInfoCache, (void))
ORV_EXPORT(OrvHandle, OrvSpriteInfoCreateFromCache,
           (const char* name, int32_t unused1, int32_t unused2, int32_t priority))
ORV_EXPORT(OrvHandle, OrvSpriteCreateText,
           (OrvHandle list, const char* text, int32_t priority, uint32_t argb))
ORV_EXPORT(OrvBool, OrvSpriteCreateTextEx,
           (OrvHandle sprite, const char* text, int32_t x, int32_t y, uint32_t argb))
ORV_EXPORT(void, OrvSpriteMaskAlpha,
           (OrvHandle sprite, int32_t x, int32_t y, int32_t w, int32_t h, const OrvAlphaMask* mask,
            int32_t mask_x, int32_t mask_y))
ORV_EXPORT(void, OrvSpriteMaskAlpha2,
           (OrvHandle sprite, int32_t x, int32_t y, int32_t w, int32_t h, const OrvAlphaMask* mask,
            int32_t mask_x, int32_t mask_y))
ORV_EXPORT(void, OrvSpriteMaskAlphaEx,
           (OrvHandle sprite, int32_t x, int32_t y, int32_t w, int32_t h, OrvHandle mask,
            int32_t mask_x, int32_t mask_y, int32_t flags))
ORV_EXPORT(void, OrvSpriteApplyAlphaMask,
           (OrvHandle sprite, int32_t x, int32_t y, int32_t w, int32_t h, OrvHandle mask,
            int32_t mask_x, int32_t mask_y, int32_t x_divisor, int32_t y_divisor))
ORV_EXPORT(void, OrvSpriteDisplacementMap,
           (OrvHandle dst, int32_t x, int32_t y, int32_t w, int32_t h, OrvHandle map, int32_t map_x,
            int32_t map_y, int32_t map_x_divisor, int32_t map_y_divisor, OrvHandle src,
            int32_t src_x, int32_t src_y, int32_t x_amplitude, int32_t y_amplitude))
ORV_EXPORT(void, OrvSpriteStretchBlt,
           (OrvHandle dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, OrvHandle src,
            int32_t sx, int32_t sy, int32_t sw, int32_t sh))
ORV_EXPORT(void, OrvSpriteBoxFill,
           (OrvHandle sprite, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t argb))
ORV_EXPORT(void, OrvSpriteCircleFill,
           (OrvHandle sprite, int32_t cx, int32_t cy, int32_t radius, uint32_t argb))
ORV_EXPORT(OrvBool, OrvSpriteSetBuffer,
           (OrvHandle sprite, const uint32_t* pixels, int32_t width, int32_t height))
ORV_EXPORT(OrvBool, OrvSpriteBackBafferCopy, (OrvHandle sprite))
ORV_EXPORT(OrvBool, OrvSpriteRenderCopy, (OrvHandle sprite))
ORV_EXPORT(OrvBool, OrvMixSpriteToSprite,
           (OrvHandle dst, int32_t dx, int32_t dy, int32_t w, int32_t h, OrvHandle src, int32_t sx,
            int32_t sy))
ORV_EXPORT(OrvBool, OrvMixSpriteToSpriteEx,
           (OrvHandle dst, int32_t dx, int32_t dy, int32_t w, int32_t h, OrvHandle src, int32_t sx,
            int32_t sy))
ORV_EXPORT(OrvBool, OrvSpriteDeleteNoAlpha,
           (OrvHandle sprite, int32_t x, int32_t y, int32_t w, int32_t h))
ORV_EXPORT(OrvBool, OrvSpriteDeleteNoAlpha255,
           (OrvHandle sprite, int32_t x, int32_t y, int32_t w, int32_t h))
ORV_EXPORT(OrvBool, OrvCopySpriteToSpriteChannel,
           (OrvHandle dst, int32_t dx, int32_t dy, int32_t dst_channel, OrvHandle src, int32_t sx,
            int32_t sy, int32_t w, int32_t h, int32_t src_channel))
ORV_EXPORT(OrvBool, OrvCopySpriteToSpriteRGB,
           (OrvHandle dst, int32_t dx, int32_t dy, OrvHandle src, int32_t sx, int32_t sy, int32_t w,
            int32_t h))
ORV_EXPORT(OrvBool, OrvCopySpriteToSpriteRGBStr,
           (OrvHandle dst, int32_t dx, int32_t dy, int32_t unused1, int32_t unused2, OrvHandle src,
            int32_t sx, int32_t sy, int32_t w, int32_t h))
ORV_EXPORT(OrvBool, OrvCopySpriteToSpriteRectRGB, (OrvHandle dst, OrvHandle src))
ORV_EXPORT(OrvBool, OrvCopyFileToSpriteRGB,
           (OrvHandle sprite, int32_t dx, int32_t dy, const char* path, int32_t sx, int32_t sy,
            int32_t w, int32_t h))
ORV_EXPORT(uint32_t, OrvGetPixel, (OrvHandle sprite, int32_t x, int32_t y))
ORV_EXPORT(void, OrvSetPixel, (OrvHandle sprite, int32_t x, int32_t y, uint32_t argb))
ORV_EXPORT(OrvBool, OrvChannelCopyEx,
           (OrvHandle dst, const OrvRect* rect, int32_t dst_channel, OrvHandle src, int32_t sx,
            int32_t sy, int32_t src_channel, int32_t mode))
ORV_EXPORT(void, OrvSpriteSetAddressUV, (OrvHandle sprite, int32_t mode))
ORV_EXPORT(OrvBool, OrvSpriteSetRotateResolution, (OrvHandle sprite, int32_t units_per_turn))

// ---- images ----
ORV_EXPORT(OrvHandle, OrvSpriteInfoCreate,
           (const char* path, int32_t width, int32_t height, int32_t priority))
ORV_EXPORT(OrvBool, OrvSpriteLoadTextureToFile, (OrvHandle sprite, const char* path))
ORV_EXPORT(OrvBool, OrvSpriteSaveTextureToFile, (OrvHandle sprite, const char* path))
ORV_EXPORT(OrvBool, OrvSpriteSaveTextureToPngFile, (OrvHandle sprite, const char* path))
ORV_EXPORT(OrvBool, OrvSpriteSaveTextureToPng24File, (OrvHandle sprite, const char* path))

// ---- fonts ----
ORV_EXPORT(OrvBool, OrvFontBegin, (void))
ORV_EXPORT(void, OrvFontEnd, (void))
ORV_EXPORT(OrvBool, OrvFontGetSize, (const char* text, int32_t* size_out))
ORV_EXPORT(OrvBool, OrvFontDrawText,
           (uint32_t * pixels, const char* text, int32_t x, int32_t y, int32_t width,
            int32_t height))
ORV_EXPORT(int32_t, OrvFontGetDrawTextRect, (int32_t * rect_out))
ORV_EXPORT(OrvBool, OrvFontHasDrawTextRect, (void))
ORV_EXPORT(int32_t, OrvDrawTextStepX, (int32_t effect))
ORV_EXPORT(OrvBool, OrvFontGetColor, (int32_t * text_colour, int32_t* effect_colour))
ORV_EXPORT(OrvBool, OrvFontSetColor, (uint32_t text_colour, uint32_t effect_colour))
ORV_EXPORT(int32_t, OrvFontGetEffect, (void))
ORV_EXPORT(OrvBool, OrvFontSetEffect, (int32_t effect))
ORV_EXPORT(int32_t, OrvFontGetFontSize, (void))
ORV_EXPORT(OrvBool, OrvFontSetFontSize, (int32_t size))
ORV_EXPORT(int32_t, OrvFontGetType, (void))
ORV_EXPORT(OrvBool, OrvFontSetType, (int32_t type))
ORV_EXPORT(OrvBool, OrvFontOrgSetLoad, (const char* path))
ORV_EXPORT(OrvBool, OrvFontLoad, (const char* path))
ORV_EXPORT(OrvBool, OrvFontUnload, (void))
ORV_EXPORT(OrvBool, OrvExFontLoad, (const char* path))
ORV_EXPORT(OrvBool, OrvExFontUnload, (void))

// ---- effects, filters and transitions ----
ORV_EXPORT(OrvHandle, OrvSpriteCreateTransitionHandle, (void))
ORV_EXPORT(OrvBool, OrvSpriteReleaseTransitionHandle, (OrvHandle handle))
ORV_EXPORT(OrvBool, OrvSpriteSetTransition,
           (OrvHandle list, OrvHandle incoming, OrvHandle outgoing, int32_t kind, uint32_t start,
            uint32_t duration, OrvHandle handle))
ORV_EXPORT(OrvBool, OrvSpriteCancelTransition, (OrvHandle handle))
ORV_EXPORT(int32_t, OrvSpriteGetTransitionState, (OrvHandle handle))
ORV_EXPORT(int32_t, OrvSetFxEffect,
           (const void* target, uint32_t flags, int32_t command, uint32_t duration,
            const void* block))
ORV_EXPORT(int32_t, OrvSpriteSetFxEffect,
           (OrvHandle sprite, int32_t type, int32_t command, uint32_t duration, const void* block))
ORV_EXPORT(int32_t, OrvReleaseFxEffect, (const void* target, uint32_t flags))
ORV_EXPORT(int32_t, OrvGetFxEffectState, (const void* target, uint32_t flags))
ORV_EXPORT(int32_t, OrvSpriteGetFxEffectState, (OrvHandle sprite))
ORV_EXPORT(OrvBool, OrvSpriteSetOption, (OrvHandle sprite, int32_t option))
ORV_EXPORT(OrvBool, StretchImage, (OrvHandle dst, OrvHandle src, int32_t mode))
ORV_EXPORT(OrvBool, OrvBoxBlurFilter,
           (OrvHandle dst, OrvHandle src, int32_t x_radius, int32_t y_radius, int32_t passes))
ORV_EXPORT(OrvBool, OrvGaussianBlurFilter, (OrvHandle dst, OrvHandle src, int32_t level))
ORV_EXPORT(OrvBool, OrvAlphaCopyFilter, (OrvHandle dst, OrvHandle src, int32_t level))
ORV_EXPORT(OrvBool, OrvMotionBlurFilter,
           (OrvHandle dst, OrvHandle src, int32_t length, double angle, int32_t density))
ORV_EXPORT(void, OrvSpriteSwirlBlur,
           (OrvHandle dst, OrvHandle src, const OrvRect* region, float angle, float strength))
ORV_EXPORT(OrvBool, OrvSpriteWallSpringEffect,
           (OrvHandle dst, OrvHandle src, int32_t cx, int32_t cy, float power, float unused))
ORV_EXPORT(void, OrvSpriteWaveformWarp,
           (OrvHandle dst, OrvHandle src, float phase, float amplitude, float wavelength,
            float speed, float degrees, int32_t type))
ORV_EXPORT(OrvBool, OrvEffectEx, (int32_t type, int32_t duration, int32_t skippable, int32_t wait))
ORV_EXPORT(OrvBool, OrvEffect, (int32_t type, int32_t duration))
ORV_EXPORT(void, OrvEffectEnable, (int32_t flag))
ORV_EXPORT(int32_t, OrvEffectEnableIs, (void))
ORV_EXPORT(int32_t, OrvEffectIs, (void))

// ---- thumbnails and digits ----
ORV_EXPORT(OrvBool, OrvThumbnailCreate, (uint32_t * dst, uint32_t size, int32_t w, int32_t h))
ORV_EXPORT(OrvBool, OrvThumbnailCreateMosaic,
           (uint32_t * dst, uint32_t size, int32_t w, int32_t h, int32_t factor))
ORV_EXPORT(OrvBool, OrvThumbnailCreateEx,
           (uint32_t * dst, int32_t w, int32_t h, const uint32_t* src, int32_t sw, int32_t sh))
ORV_EXPORT(OrvBool, OrvThumbnailCreateMosaicEx,
           (uint32_t * dst, int32_t w, int32_t h, const uint32_t* src, int32_t sw, int32_t sh,
            int32_t factor))
ORV_EXPORT(OrvBool, OrvThumbnailCreateNull, (uint32_t * dst, uint32_t size, int32_t w, int32_t h))
ORV_EXPORT(void, OrvNumberCreate,
           (OrvHandle list, const char* path, OrvHandle* sprites, int32_t count, int32_t priority))
ORV_EXPORT(void, OrvNumberSetEx,
           (const OrvHandle* sprites, int32_t x, int32_t y, int32_t step, int32_t count))
ORV_EXPORT(void, OrvNumberSet, (const OrvHandle* sprites, int32_t x, int32_t y, int32_t count))
ORV_EXPORT(void, OrvNumberAlphaType, (const OrvHandle* sprites, int32_t count, uint32_t argb))
ORV_EXPORT(void, OrvNumberDrawCtrl, (const OrvHandle* sprites, int32_t count, int32_t visible))
ORV_EXPORT(void, OrvSameNumberDraw, (const OrvHandle* sprites, int32_t count, int32_t cell))
ORV_EXPORT(int32_t, OrvNumberDraw,
           (const OrvHandle* sprites, int32_t value, int32_t count, int32_t flags))
ORV_EXPORT(int32_t, OrvNumberGetPlace, (int32_t value))

// ---- edit boxes and dialogs ----
ORV_EXPORT(OrvHandle, OrvWidgetCreate,
           (int32_t kind, int32_t x, int32_t y, int32_t width, int32_t height, int32_t font_size,
            int32_t font_type, const char* caption))
ORV_EXPORT(OrvBool, OrvWidgetDestroy, (OrvHandle widget))
ORV_EXPORT(OrvBool, OrvWidgetMove,
           (OrvHandle widget, int32_t x, int32_t y, int32_t width, int32_t height,
            int32_t font_size))
ORV_EXPORT(OrvBool, OrvWidgetAddControl,
           (OrvHandle widget, int32_t id, int32_t kind, int32_t x, int32_t y, int32_t width,
            int32_t height, uint32_t style, int32_t limit, const char* text))
ORV_EXPORT(OrvBool, OrvWidgetSetText, (OrvHandle widget, int32_t id, const char* text))
ORV_EXPORT(int32_t, OrvWidgetGetText, (OrvHandle widget, int32_t id, char* buffer, int32_t size))
ORV_EXPORT(OrvBool, OrvWidgetEnable, (OrvHandle widget, int32_t id, int32_t enable))
ORV_EXPORT(OrvBool, OrvWidgetAddItem, (OrvHandle widget, int32_t id, const char* text))
ORV_EXPORT(int32_t, OrvWidgetSelect, (OrvHandle widget, int32_t id, int32_t item))
ORV_EXPORT(OrvBool, OrvWidgetShow, (OrvHandle widget, int32_t focus_id))
ORV_EXPORT(uint32_t, OrvWidgetWait, (OrvHandle widget, int32_t timeout_ms))
ORV_EXPORT(void, OrvBeep, (void))
ORV_EXPORT(int32_t, OrvFileDialog,
           (int32_t save, const char* title, const char* extension, uint32_t flags,
            int32_t folder_id, char* path, int32_t size))
