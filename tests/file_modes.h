// Root opens and writes files whatever their mode says, through two capabilities. A test of a refused
// open or write takes them away from its own thread while it looks, so the refusal happens when the
// tests run as root too (as they do in CI). Capabilities belong to a thread: others keep theirs.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class FileModesApply {
public:
    FileModesApply()
    {
        if (syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~(bit(CAP_DAC_OVERRIDE) | bit(CAP_DAC_READ_SEARCH));
        applied_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~FileModesApply()
    {
        if (applied_)
            syscall(SYS_capset, &header_, saved_);
    }
    FileModesApply(const FileModesApply&) = delete;
    FileModesApply& operator=(const FileModesApply&) = delete;

    // False when the capabilities could not be set aside: the modes may not apply.
    bool applied() const { return applied_; }

private:
    static unsigned bit(int capability) { return 1u << capability; }

    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool applied_ = false;
};
