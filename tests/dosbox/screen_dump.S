// SCREEN.COM NAME: writes what the screen shows into the file NAME, for the
// tests to compare with the emulated PC: the cursor row and column, the
// cursor shape (start and end scan lines), then the 4,000 bytes of page 0 of
// the colour adapter. Exit status 1 when the file cannot be written.
        .code16
        .text
        .globl  _start
_start:
        movb    $0x03, %ah              // the cursor of page 0
        xorb    %bh, %bh
        int     $0x10
        movb    %dh, cursor
        movb    %dl, cursor + 1
        movb    %ch, cursor + 2
        movb    %cl, cursor + 3

        // The name: the command tail after its blanks, up to the CR.
        movw    $0x81, %si
1:      lodsb
        cmpb    $' ', %al
        je      1b
        leaw    -1(%si), %dx
2:      cmpb    $0x0D, %al
        je      3f
        lodsb
        jmp     2b
3:      movb    $0, -1(%si)

        movb    $0x3C, %ah              // create the file
        xorw    %cx, %cx
        int     $0x21
        jc      failed
        movw    %ax, %bx
        movb    $0x40, %ah              // the cursor
        movw    $4, %cx
        movw    $cursor, %dx
        int     $0x21
        jc      failed
        pushw   %ds                     // page 0, straight from video memory
        movw    $0xB800, %ax
        movw    %ax, %ds
        xorw    %dx, %dx
        movw    $4000, %cx
        movb    $0x40, %ah
        int     $0x21
        popw    %ds
        jc      failed
        movb    $0x3E, %ah
        int     $0x21
        movw    $0x4C00, %ax
        int     $0x21
failed:
        movw    $0x4C01, %ax
        int     $0x21

cursor: .byte   0, 0, 0, 0

        .section .note.GNU-stack, "", @progbits
