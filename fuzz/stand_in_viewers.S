// What the generator fuzzer's images carry in place of the bare viewers: a
// few bytes each, so that every run writes a small file. The DOS one has the
// near jump and the room for the header that the generator fills in.
        .section .rodata
        .globl  kEmbeddedViewer
kEmbeddedViewer:
        .ascii  "stand-in for the bare viewer"
        .globl  kEmbeddedViewerEnd
kEmbeddedViewerEnd:

        .globl  kEmbeddedDosViewer
kEmbeddedDosViewer:
        .byte   0xE9, 0x00, 0x00
        .fill   686, 1, 0
        .ascii  "stand-in for the DOS viewer's routines"
        .globl  kEmbeddedDosViewerEnd
kEmbeddedDosViewerEnd:

        .section .note.GNU-stack, "", @progbits
