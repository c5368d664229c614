<map version="1.0.1">
<node TEXT="Projet &#xe9;t&#xe9;">
<node TEXT="Budget" RAMIFEX_X="250" RAMIFEX_Y="-250"/>
<node TEXT="Planning" LINK="plan.htm"><richcontent TYPE="NODE"><html><head><style>p{}</style></head><body><p>a <b>b</b></p></body></html></richcontent></node>
</node>
</map>
