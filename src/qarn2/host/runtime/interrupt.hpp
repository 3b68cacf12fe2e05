#pragma once

/// Asks every running mesher to stop and fail, or withdraws the request. The flag belongs to the process
/// and stays as set until it is set again. May be called from any thread and from a signal handler.
void zqf_set_interrupt_pending(bool pending);

/// Non-zero while the host asks to stop.
int zqf_is_interrupt_pending();
