namespace bb {
void registerVideoClasses() {}
}  // namespace bb
