// SNAP.COM: what the screen is while a program waits for a key.
//
//   SNAP         stays resident and, at every key read through INT 21h
//                (AH=07h or 08h), takes a snapshot before the read: the
//                CRT mode byte of the BIOS data area (0040h:0065h; bit 5:
//                blinking on), the attribute controller's mode register as
//                INT 10h AX=1007h reads it (bit 3: blinking on) and the
//                4,000 bytes of page 0 of the colour adapter.
//   SNAP NAME    writes the resident copy's last snapshot into the file
//                NAME, then the two state bytes as they are now. Exit
//                status 1 when there is no resident copy or no file.
        .code16
        .text
        .globl  _start
_start:
        jmp     Main

// ---- The resident part ----------------------------------------------------

OldDos: .word   0, 0                    // the INT 21h handler before ours
Snapshot:
SnapMode:       .byte   0
SnapState:      .byte   0
SnapPage:       .space  4000
SnapshotEnd:

// Takes the CRT mode byte and the mode register into DS:BX and DS:BX + 1.
TakeState:
        pushw   %ds
        movw    $0x40, %ax
        movw    %ax, %ds
        movb    0x65, %al
        popw    %ds
        movb    %al, (%bx)
        movw    $0x1007, %ax
        pushw   %bx
        movb    $0x10, %bl
        int     $0x10
        movb    %bh, %al
        popw    %bx
        movb    %al, 1(%bx)
        ret

Hook:
        cmpw    $0xF55A, %ax            // the question of a second copy
        jne     1f
        movw    $0x5AF5, %ax
        movw    %cs, %dx
        iret
1:      cmpb    $0x07, %ah
        je      2f
        cmpb    $0x08, %ah
        jne     3f
2:      pushaw
        pushw   %ds
        pushw   %es
        pushw   %cs
        popw    %ds
        pushw   %cs
        popw    %es
        movw    $Snapshot, %bx
        call    TakeState
        movw    $0xB800, %ax
        movw    %ax, %ds
        xorw    %si, %si
        movw    $SnapPage, %di
        movw    $2000, %cx
        cld
        rep movsw
        popw    %es
        popw    %ds
        popaw
3:      ljmp    *%cs:OldDos

ResidentEnd:

// ---- Installing, or writing the snapshot ------------------------------------

Main:
        movw    $0x81, %si              // the name: the tail after its blanks
1:      lodsb
        cmpb    $' ', %al
        je      1b
        cmpb    $0x0D, %al
        je      Install
        leaw    -1(%si), %dx
        movw    %dx, Name
2:      lodsb
        cmpb    $0x0D, %al
        jne     2b
        movb    $0, -1(%si)

        movw    $0xF55A, %ax            // the resident copy answers with its segment
        int     $0x21
        cmpw    $0x5AF5, %ax
        jne     Failed
        movw    %dx, %bp
        movw    $Now, %bx               // the state as it is now
        call    TakeState

        movb    $0x3C, %ah
        xorw    %cx, %cx
        movw    Name, %dx
        int     $0x21
        jc      Failed
        movw    %ax, %bx
        pushw   %ds
        movw    %bp, %ds                // the resident copy's snapshot
        movb    $0x40, %ah
        movw    $SnapshotEnd - Snapshot, %cx
        movw    $Snapshot, %dx
        int     $0x21
        popw    %ds
        jc      Failed
        movb    $0x40, %ah
        movw    $2, %cx
        movw    $Now, %dx
        int     $0x21
        jc      Failed
        movb    $0x3E, %ah
        int     $0x21
        movw    $0x4C00, %ax
        int     $0x21

Install:
        movw    $0x3521, %ax
        int     $0x21
        movw    %bx, OldDos
        movw    %es, OldDos + 2
        pushw   %ds
        popw    %es
        movw    $0x2521, %ax
        movw    $Hook, %dx
        int     $0x21
        movw    $0x3100, %ax            // keep the prefix and the resident part
        movw    $(ResidentEnd - _start + 0x100 + 15) / 16, %dx
        int     $0x21

Failed:
        movw    $0x4C01, %ax
        int     $0x21

Now:    .byte   0, 0
Name:   .word   0

        .section .note.GNU-stack, "", @progbits
