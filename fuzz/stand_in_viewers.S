// What the fuzzers' images carry in place of the bare viewers and the web
// page: a few hundred bytes each, so that every run writes a small file. The
// native one is an ELF object with an empty document section, as the bare
// viewer has; the DOS one has the near jump and the room for the header that
// the generator fills in; the page has the marks the generator fills.
        .section .rodata
        .balign 16
        .globl  kEmbeddedViewer
kEmbeddedViewer:
        .incbin VADAZUD_STAND_IN_VIEWER_FILE
        .globl  kEmbeddedViewerEnd
kEmbeddedViewerEnd:

        .globl  kEmbeddedDosViewer
kEmbeddedDosViewer:
        .byte   0xE9, 0x00, 0x00
        .fill   686, 1, 0
        .ascii  "stand-in for the DOS viewer's routines"
        .globl  kEmbeddedDosViewerEnd
kEmbeddedDosViewerEnd:

        .globl  kEmbeddedPage
kEmbeddedPage:
        .ascii  "<title>@VADAZUD-TITLE@</title>stand-in for the page"
        .ascii  "<div aria-label=\"@VADAZUD-NAME@\" style=\"@VADAZUD-SCREEN-STYLE@\">"
        .ascii  "@VADAZUD-ROWS@</div><p>@VADAZUD-POSITION@</p><div>@VADAZUD-SPOKEN@</div>"
        .ascii  "<pre id=\"text\">@VADAZUD-TEXT@</pre>"
        .ascii  "<script id=\"head\">@VADAZUD-HEAD@</script>"
        .globl  kEmbeddedPageEnd
kEmbeddedPageEnd:

        .section .note.GNU-stack, "", @progbits
