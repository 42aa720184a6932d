namespace game {
void registerComponents() {}
}  // namespace game
