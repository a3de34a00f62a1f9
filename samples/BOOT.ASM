; BOOT.ASM -- first-stage loader for the Zorva demo disk.
;
; The firmware reads this sector to 0000:7C00 and jumps to it.  We set up a
; stack below ourselves, say hello, read the second stage (STAGE2_SECTORS
; sectors from track 0, sector 2 on) to LOAD_SEG:0000 and jump there.  Any
; disk error is retried RETRIES times after a controller reset; then we print
; a message and wait for a key to reboot.
;
; Assemble:  masm /t boot.asm;  link /t boot;

        .186
        INCLUDE VIDEO.INC
        include bootdefs.inc            ; disk geometry and load address

_TEXT   SEGMENT WORD PUBLIC 'CODE'
        ASSUME  cs:_TEXT, ds:_TEXT, es:_TEXT, ss:_TEXT
        org     7C00h

Start   PROC NEAR
        cli                             ; no interrupts while SS:SP is half set
        xor     ax,ax
        mov     ds,ax
        mov     es,ax
        mov     ss,ax
        mov     sp,7C00h                ; stack grows down from our own code
        sti
        mov     [BootDrive],dl          ; the firmware tells us where we came from

        CALL    ClearScreen
        mov     si,OFFSET Banner
        CALL    PrintStr

        mov     ax,LOAD_SEG
        mov     es,ax
        xor     bx,bx                   ; ES:BX = where the next sector goes
        mov     cl,FIRST_SECTOR
        mov     di,STAGE2_SECTORS

ReadLoop:
        mov     bp,RETRIES
Retry:  call    read_sector
        jnc     SectorRead
        dec     bp
        JNZ     ResetDisk
        jmp     DiskError
ResetDisk:
        xor     ah,ah                   ; function 0: reset the controller
        mov     dl,[BootDrive]
        int     DISK_BIOS
        jmp     short Retry

SectorRead:
        add     bx,SECTOR_SIZE
        inc     cl
        dec     di
        jnz     ReadLoop

        mov     si,OFFSET Loaded
        CALL    PrintStr
        mov     dl,[BootDrive]          ; stage 2 wants the drive number too
        db      0EAh                    ; jmp far LOAD_SEG:0000
        dw      0000h, LOAD_SEG
Start   ENDP

; read_sector -- read sector CL of track 0, head 0 into ES:BX.
; Carry set on error; AX is lost.  Keeps a small frame for the retry count
; the BIOS is allowed to destroy.
read_sector proc near
        enter   2,0
        push    cx
        push    dx
        mov     ax,0201h                ; function 2, one sector
        xor     ch,ch                   ; track 0
        xor     dh,dh                   ; head 0
        mov     dl,[BootDrive]
        int     DISK_BIOS
        pop     dx
        pop     cx
        leave
        ret                             ; carry comes back from the BIOS
read_sector endp

DiskError:
        mov     si,OFFSET Failed
        CALL    PrintStr
        xor     ah,ah                   ; wait for any key
        int     KBD_BIOS
        int     REBOOT_VEC
Hang:   jmp     Hang

BootDrive db    0
Banner  db      'Zorva demo disk', 0Dh, 0Ah, 0
Loaded  db      'Stage 2 loaded', 0Dh, 0Ah, 0
Failed  db      'Disk error - press a key to reboot', 0

        org     7C00h + 510
        dw      BOOT_SIGNATURE
_TEXT   ENDS
        END     Start
