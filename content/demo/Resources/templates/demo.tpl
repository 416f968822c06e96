{
  "name": "demo",
  "components": [
    {"type": "AwakeNote", "fields": {"text": "demo template", "target": {"ref": "board/cannon"}}}
  ],
  "children": [
    {"name": "board", "layer": 5, "children": [
      {"name": "cannon", "position": [0, -4], "rotation": 90,
       "components": [{"type": "AwakeNote", "fields": {"text": "cannon", "target": {"ref": ""}}}]}
    ]},
    {"name": "hidden", "active": false,
     "components": [{"type": "AwakeNote", "fields": {"text": "hidden"}}]}
  ]
}
