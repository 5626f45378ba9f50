/*
 * Frees an effect record's two library memory blocks and nulls them, or the record itself.
 */
#include "Orv/render/effects/fx_record.h"

#include "orv/orv.h"

void fx_record_free_blocks(FxRecord* r) {
  if (r->target) OrvMemoryFree(r->target);
  if (r->current) OrvMemoryFree(r->current);
  r->target = r->current = nullptr;
}

void fx_record_free(FxRecord* r) {
  if (!r) return;
  fx_record_free_blocks(r);
  delete r;
}
