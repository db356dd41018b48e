// The bare viewer's document section: present and empty. Flags "" make it
// neither loaded nor written to in memory; vadazud-gen points it at the block.
#include "platform/native/document_section.h"

        .section VADAZUD_DOCUMENT_SECTION, "", @progbits

        .section .note.GNU-stack, "", @progbits
