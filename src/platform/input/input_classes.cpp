namespace bb {
void registerInputClasses() {}
}  // namespace bb
