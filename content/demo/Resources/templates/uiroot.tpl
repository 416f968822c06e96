{
  "name": "uiroot",
  "layer": 11,
  "components": [
    {"type": "UiRoot", "fields": {"activeHeight": 1280}},
    {"type": "GlueScreen"}
  ],
  "children": [
    {"name": "camera", "layer": 11,
     "components": [{"type": "EventCamera", "fields": {"cullingMask": 2048, "farClipPlane": 10}}]}
  ]
}
