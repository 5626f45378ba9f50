// Loading sounds into channels: the parts of OrvSoundLoad, OrvSoundLoadEx and
// OrvSoundLoadVerEpeg that work on an already open file, so that tests and fuzzing can feed
// them bytes from memory or from an archive member.
//
// Each takes a channel that is free, with its type already set, and the open file, which it
// keeps as the channel's source on success (WAV, VerEpeg) or closes (Ogg, and every failure).
// Returns true when the channel is loaded; on failure the channel stays free.
#pragma once

#include "Orv/core/sound/sound_file.h"
#include "Orv/core/sound/sound_record.h"

bool sound_load_wav(SoundChannel* channel, const char* name, SoundFile file,
                    const BgmLoopPoints* points);
bool sound_load_ogg(SoundChannel* channel, const char* name, SoundFile file,
                    const BgmLoopPoints* points);
bool sound_load_verepeg(SoundChannel* channel, const char* name, SoundFile file);

// The first free channel (neither loaded, nor reserved, nor claimed by a load) of a group, or
// null after logging "[%d] channel all use" with the group's size. Under the sound lock.
SoundChannel* sound_first_free(int group);
// The same, claimed for a load under the sound lock (its loading mark set), so that no other
// thread finds it free while the file is read; sound_load_claim_end drops the mark once the
// load has ended, loaded or not.
SoundChannel* sound_load_claim(int group);
void sound_load_claim_end(SoundChannel* channel);
// True for a name whose extension is ".ogg" in any letter case.
bool sound_name_is_ogg(const char* name);
