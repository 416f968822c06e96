{
  "name": "ResultStars",
  "components": [
    {"type": "UiPanel", "fields": {"depth": 30}},
    {"type": "StarEffectHandler", "fields": {"kStar1": {"ref": "star1"}, "kStar2": {"ref": "star2"}, "kStar3": {"ref": "star3"}}}
  ],
  "children": [
    {"name": "star1", "position": [-100, 0, 0], "components": [{"type": "WimbLazyTexture", "fields": {"fileUri": "addons/textures/BIGSTAR-02", "width": 64, "height": 64, "depth": 2}}]},
    {"name": "star2", "position": [0, 20, 0], "components": [{"type": "WimbLazyTexture", "fields": {"fileUri": "addons/textures/BIGSTAR-02", "width": 80, "height": 80, "depth": 2}}]},
    {"name": "star3", "position": [100, 0, 0], "components": [{"type": "WimbLazyTexture", "fields": {"fileUri": "addons/textures/BIGSTAR-02", "width": 64, "height": 64, "depth": 2}}]}
  ]
}
