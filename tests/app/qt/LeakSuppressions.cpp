// What the leak checker overlooks in the window's tests: the count of a guarded pointer to a
// control that existed before a failure unwound through the toolkit's event code
// (ToolkitUnwindingLeaks in WindowFixture.h).
#ifdef __SANITIZE_ADDRESS__
extern "C" const char* __lsan_default_suppressions() {
    return "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n";
}
#endif
