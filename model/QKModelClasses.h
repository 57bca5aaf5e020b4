#pragma once

// Registers every archivable class of the document model with the keyed
// archive's class registry and every library-item class with QKResource's
// maker table. Idempotent and cheap after the first call. Anything that reads
// archives (the catalogue, the pasteboard, the template panel) calls it first,
// so no reader depends on which classes happened to be touched before it.
void QKRegisterModelClasses();
